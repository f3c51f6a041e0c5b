#include "tools/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace orchard {

namespace {

// Lock-free, so a signal handler may read it.
std::atomic<pid_t> runningChild{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// Spawns the program with `args`, standard input from `input` (-1: /dev/null). The child
// gets a process group of its own, so that Ctrl+C in the terminal reaches only us and we
// decide how ffmpeg ends; SIGINT and SIGPIPE are back at their defaults there.
Result<pid_t> Spawn(const std::vector<std::string>& args, int input) {
  const std::string program = FfmpegProgram();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return Result<pid_t>::Failure("cannot run " + program + ": " + std::strerror(result));
  runningChild.store(pid);
  return {pid, {}};
}

// Waits for the child; ok when it exited with 0.
Status Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::Failure(std::string("cannot wait for ffmpeg: ") + std::strerror(errno));
  }
  runningChild.compare_exchange_strong(pid, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
  return Status::Failure(WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                                           : "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status)));
}

}  // namespace

pid_t RunningFfmpeg() { return runningChild.load(); }

std::string FfmpegProgram() {
  const char* chosen = std::getenv("ORCHARD_FFMPEG");
  return chosen != nullptr && *chosen != '\0' ? chosen : "ffmpeg";
}

Status RunFfmpeg(const std::vector<std::string>& args) {
  const Result<pid_t> pid = Spawn(args, -1);
  if (!pid) return Status::Failure(pid.error);
  return Reap(*pid.value);
}

std::vector<std::string> EncodeArguments(const VideoEncoder::Settings& settings) {
  const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
  const std::string rate = std::to_string(settings.rate.num) + "/" + std::to_string(settings.rate.den);
  return {
      "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
      // The frames: exactly this size and rate, nothing guessed.
      "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size, "-framerate", rate,
      "-i", "pipe:0",
      "-i", settings.audioWav,
      "-map", "0:v:0", "-map", "1:a:0",
      // HD pictures are shown as BT.709 by players; convert and label them so.
      "-vf", "scale=out_color_matrix=bt709:out_range=tv",
      "-c:v", "libx264", "-profile:v", "high", "-pix_fmt", "yuv420p", "-preset", "veryfast",
      "-crf", "18", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
      "-color_range", "tv",
      "-c:a", "aac", "-b:a", "192k", "-ar", "48000",
      "-movflags", "+faststart", "-f", "mp4", settings.output,
  };
}

Result<std::unique_ptr<VideoEncoder>> VideoEncoder::Start(const Settings& settings) {
  using Started = Result<std::unique_ptr<VideoEncoder>>;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Started::Failure(std::string("cannot make a pipe: ") + std::strerror(errno));
  const Result<pid_t> pid = Spawn(EncodeArguments(settings), fds[0]);
  close(fds[0]);
  if (!pid) {
    close(fds[1]);
    return Started::Failure(pid.error);
  }
  // A bigger pipe lets ffmpeg take a whole frame at once; a failure only costs speed.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  return {std::unique_ptr<VideoEncoder>(new VideoEncoder(*pid.value, fds[1])), {}};
}

VideoEncoder::~VideoEncoder() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  if (input_ >= 0) close(input_);
  Reap(pid_);  // killed on purpose: how it ended says nothing
}

bool VideoEncoder::WriteFrame(std::span<const std::uint8_t> rgb) {
  if (input_ < 0) return false;
  std::size_t done = 0;
  while (done < rgb.size()) {
    const ssize_t n = write(input_, rgb.data() + done, rgb.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // EPIPE: ffmpeg is gone
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Status VideoEncoder::Finish() {
  if (input_ >= 0) close(input_);
  input_ = -1;
  const pid_t pid = pid_;
  pid_ = -1;
  return Reap(pid);
}

}  // namespace orchard
