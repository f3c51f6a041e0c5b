// The one shape of an operation that can fail: its value, or why there is none. Nothing
// here throws; the reason is text for one line of a message (see diagnostics.h).
#pragma once

#include <optional>
#include <string>
#include <utility>

template <class T>
struct Result {
  std::optional<T> value;  // empty on failure
  std::string error;       // why it failed; empty on success

  static Result Failure(std::string reason) { return {std::nullopt, std::move(reason)}; }
  explicit operator bool() const { return value.has_value(); }
};

// An operation with nothing to give back but success or the reason it failed.
struct Status {
  std::string error;  // empty on success

  static Status Ok() { return {}; }
  static Status Failure(std::string reason) { return {reason.empty() ? "failed" : std::move(reason)}; }
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};
