// A piece of a test run as a user whom file permissions bind: root cannot be refused a folder,
// so what a read-only folder does is seen only by an ordinary user.
#pragma once
#include <functional>
#include <string>

// The status of a child that could not become an ordinary user.
constexpr int CouldNotDropPrivileges = 99;

// Runs `body` in a child process as a user whom file permissions bind (root becomes nobody) and
// returns what it wrote on stderr; `status` is its exit status.
std::string AsUnprivileged(const std::function<int()>& body, int& status);
