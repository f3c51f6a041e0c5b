/*
 * Turns the arguments of `orchard play` into a PlayOptions. The shared reader checks names, forms
 * and the bounds declared in kPlayTable. ReadPlayOptions then copies each given value over the
 * struct's defaults and checks what the table cannot express: the words of --scale, --vsync and
 * --clock, the order of --start and --to, and the AT:MS form of --stall. Any such mistake gives no
 * options and the usage-error exit code.
 */
#include "tools/play/play_options.h"

#include <cstdio>

#include "scenes/frame_driver.h"
#include "tools/args.h"
#include "tools/command.h"

namespace orchard {

namespace {

// The bounds given to WholeOption here are the only ones msaa, anisotropy, start and to get.
// ReadPlayOptions adds none but the order of --start and --to.
const CommandTable kPlayTable{
    .name = "play",
    .description =
    "Plays the demo with its music. The scenes are rendered at the real pixel size of the\n"
    "window or screen and always see a 4:3 picture.\n",
    .options = {
        option::Root("the current folder, else the executable's, else the installed data folder"),
        ValueOption("window", ValueType::Size, "WxH", "a window whose inside is that size (default 1024x768)"),
        FlagOption("fullscreen", "cover the desktop at its own resolution (no mode switch)"),
        ValueOption("scale", ValueType::Text, "MODE",
                    "fit: 4:3 with black bars (default); stretch: fill the screen;\n"
                    "integer: 640x480 times the largest whole factor that fits"),
        WholeOption("msaa", "N", 0, kMostMsaa, "samples per pixel, up to what the driver offers (default none)"),
        WholeOption("anisotropy", "N", 1, kMostAnisotropy, "anisotropic texture filtering (default none)"),
        ValueOption("vsync", ValueType::Text, "on|off", "wait for the display and pace frames evenly (default on)"),
        ValueOption("clock", ValueType::Text, "SOURCE",
                    "music: follow the samples the sound card has played (the default\n"
                    "when there is music); system: the monotonic system clock"),
        WholeOption("start", "MS", 0, kDemoEnd - 1, "begin there, music included"),
        WholeOption("to", "MS", 1, kDemoEnd, "end there, before the demo's end"),
        option::ShowFps(),
        FlagOption("no-sound", "play without music"),
        FlagOption("dialog", "ask with the demo's own settings dialog first"),
        FlagOption("stats", "report frame times and the picture-to-music offset at the end"),
        ValueOption("stall", ValueType::Text, "AT:MS", "(for measuring) stop the frame loop for MS once the clock passes AT"),
    },
    .epilogue =
    "Keys: Space pauses, Left and Right jump 5 s, F toggles full screen, Esc quits.\n"
    "Without a sound device or the music file: one line on standard error and a silent run.\n",
};

// Reads the two halves of --stall, which the table takes as plain text. Text that does not parse,
// or a number outside [least, most], gives nullopt; for example, WholeIn("70000", 1, 60000) is
// nullopt.
std::optional<int> WholeIn(std::string_view text, int least, int most) {
  const auto n = ParseInteger(text);
  if (!n || *n < least || *n > most) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

CommandRead<PlayOptions> ReadPlayOptions(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kPlayTable, args);
  // No value means the reader has already printed the usage or its error, so its exit code is
  // passed on unchanged.
  if (!read.value) return {std::nullopt, read.exitCode};
  const CommandLine& parsed = *read.value;
  // Every later mistake returns no options with the usage-error exit code of play.
  auto mistake = [](const std::string& message) {
    return CommandRead<PlayOptions>{std::nullopt, UsageError("play", message)};
  };

  PlayOptions options;
  options.root = parsed.Text("root");
  options.fullscreen = parsed.Has("fullscreen");
  options.showFps = parsed.Has("show-fps");
  options.sound = !parsed.Has("no-sound");
  options.dialog = parsed.Has("dialog");
  options.stats = parsed.Has("stats");
  // This check needs fullscreen, which is read above. Without --window, the 1024x768 defaults of
  // PlayOptions stay.
  if (const auto size = parsed.SizeOf("window")) {
    if (options.fullscreen) return mistake("--window and --fullscreen exclude each other");
    options.windowWidth = size->width;
    options.windowHeight = size->height;
  }
  if (const auto scale = parsed.Text("scale")) {
    if (*scale == "fit") options.scaling = d3d8::OutputScaling::Fit;
    else if (*scale == "stretch") options.scaling = d3d8::OutputScaling::Stretch;
    else if (*scale == "integer") options.scaling = d3d8::OutputScaling::Integer;
    else return mistake("--scale is fit, stretch or integer, not " + *scale);
  }
  // Left unset when not given, so that --dialog may still fill them in: the dialog's choice
  // applies only where these are empty.
  options.msaa = parsed.Whole("msaa");
  options.anisotropy = parsed.Whole("anisotropy");
  if (const auto vsync = parsed.Text("vsync")) {
    if (*vsync != "on" && *vsync != "off") return mistake("--vsync is on or off, not " + *vsync);
    options.vsync = *vsync == "on";
  }
  // Unset leaves the choice to whether music plays: the music clock if it does, else the system
  // clock.
  if (const auto clock = parsed.Text("clock")) {
    if (*clock == "music") options.clock = ClockSource::Music;
    else if (*clock == "system") options.clock = ClockSource::System;
    else return mistake("--clock is music or system, not " + *clock);
  }
  options.start = parsed.Whole("start").value_or(0);
  options.to = parsed.Whole("to");
  // Equal values are refused too: --start 5000 --to 5000 is a mistake. An unset --to plays to the
  // demo's end.
  if (options.to && *options.to <= options.start) return mistake("--to must come after --start");
  if (const auto stall = parsed.Text("stall")) {
    // Without a colon, substr(0, npos) takes the whole text as AT, and ms stays nullopt, so the
    // form is refused.
    const auto colon = stall->find(':');
    const auto at = WholeIn(std::string_view(*stall).substr(0, colon), 0, kDemoEnd);
    const auto ms = colon == std::string::npos ? std::nullopt : WholeIn(std::string_view(*stall).substr(colon + 1), 1, 60000);
    // For example, "30000:500" sets stallAt 30000 and stallMs 500, while "30000" or "30000:0" is a
    // mistake.
    if (!at || !ms) return mistake("--stall takes AT:MS, a demo time and a pause of up to 60000 ms");
    options.stallAt = *at;
    options.stallMs = *ms;
  }
  return {options, kExitOk};
}

}  // namespace orchard
