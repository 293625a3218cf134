// SPDX-License-Identifier: MIT
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/spawn.h"

namespace korvane {

namespace {

// Runs a program with its standard streams on pipes. The constructor spawns it and feeds its
// input; Collect moves its output into result_, and WaitForOutput and Finish repeat Collect until
// the text appears or the program ends. A descriptor of -1 is closed and a pid_ of -1 is already
// reaped, so the destructor can follow any earlier calls.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& executable, const std::vector<std::string>& arguments,
                       const std::string& input, bool keepInputOpen) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the parent's ends out of the program; holding in[1] itself, it would never
  // see its input end. The dup2 copies made below do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_ = Spawn(executable, arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  // With the child's ends closed here, out and err can reach end of file when the program ends.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (pid_ < 0) throw std::runtime_error("cannot start " + executable);
  // A program that ends early must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  Write(input);
  if (!keepInputOpen) CloseInput();
}

ProgramRun::~ProgramRun() {
  // A zero limit collects once, then kills a program that is still running, so it is not left
  // behind.
  if (pid_ >= 0) Finish(std::chrono::milliseconds(0));
  CloseFd(in_);
  CloseFd(out_);
  CloseFd(err_);
}

void ProgramRun::Write(const std::string& text) {
  size_t done = 0;
  while (in_ >= 0 && done < text.size()) {
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    // With SIGPIPE ignored, a program that closed its input makes write fail here, and the rest of
    // the text is dropped.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void ProgramRun::CloseInput() {
  CloseFd(in_);
}

void ProgramRun::Signal(int signal) {
  if (pid_ >= 0) kill(pid_, signal);
}

void ProgramRun::Collect(int timeoutMs) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return;
  std::string* into[2] = {&result_.out, &result_.err};
  for (int i = 0; i < 2; ++i) {
    // A hang-up without data also gets past this check; the read then returns 0 and adds nothing.
    if (fds[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) into[i]->append(buffer, static_cast<size_t>(n));
  }
}

bool ProgramRun::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Searches everything collected so far, so text that came before the call counts too.
  while (result_.out.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Collect(10);
  }
  return true;
}

ProgramResult ProgramRun::Finish(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (pid_ >= 0) {
    // Draining in every round keeps a program that writes more than a pipe holds from blocking
    // before its end.
    Collect(5);
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
  }
  if (pid_ >= 0) {
    pid_ = -1;
    // A program ended by SIGKILL (9) gives 137. With pid_ cleared, a later Finish keeps this code.
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // What is left in the pipes after the end.
  for (;;) {
    // One round takes at most 4096 bytes from each pipe, so rounds go on until one adds nothing.
    const size_t before = result_.out.size() + result_.err.size();
    Collect(0);
    if (result_.out.size() + result_.err.size() == before) break;
  }
  return result_;
}

ProgramResult RunExecutable(const std::string& executable,
                            const std::vector<std::string>& arguments, const std::string& input) {
  ProgramRun run(executable, arguments, input);
  return run.Finish();
}

}  // namespace korvane
