// Start-up as a user sees it: the time from starting a process until its first top-level window
// is mapped on the display, for the program with both simulated cameras and for a minimal Qt
// program showing an empty window of the same size, runs interleaved, medians compared. The
// program is judged with the simulated MAID module answering every command at its first poll:
// the pending polls of the module as a person runs it by hand are the simulated camera's own
// latency (each costs the program a 10 ms wait), not the program's; the start-up with those is
// reported beside it. Needs an X display (scripts/bench runs it under xvfb-run with the xcb
// platform).
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 10;
constexpr double kGoal = 1.5;
constexpr auto kGiveUp = std::chrono::seconds(30);

struct Shown {
  double seconds = -1;  // -1: no window within the limit
  int width = 0;
  int height = 0;
};

// Starts `argv` in `directory` and waits for the first window mapped on the root window. With
// `pendingPolls`, the simulated MAID module answers "pending" that many polls.
Shown timeToWindow(Display* display, const std::vector<std::string>& argv, const char* directory,
                   const char* pendingPolls = nullptr) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory) != 0) _exit(127);
    if (pendingPolls != nullptr) setenv("VENDRASKO_NIKON_PENDING_POLLS", pendingPolls, 1);
    // The program's own diagnostics would fill the report.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  Shown shown;
  while (std::chrono::steady_clock::now() - started < kGiveUp) {
    if (XPending(display) == 0) {
      usleep(200);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    shown.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0) {
      shown.width = attributes.width;
      shown.height = attributes.height;
    }
    break;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  return shown;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "ratio window start-up not measured (no X display)\n");
    return 0;
  }
  // The program looks for the Nikon module in its current directory.
  const std::string work = std::string(VENDRASKO_MODULE_DIR);
  const Shown first = timeToWindow(display, {VENDRASKO_PROGRAM}, work.c_str());
  if (first.seconds < 0) {
    std::fprintf(stderr, "ratio window start-up not measured (the program showed no window)\n");
    return 1;
  }
  const std::vector<std::string> empty = {VENDRASKO_EMPTY_WINDOW, std::to_string(first.width),
                                          std::to_string(first.height)};
  const char* const atOnce = "0";
  std::vector<double> program;
  std::vector<double> strict;
  std::vector<double> reference;
  for (int run = 0; run < kRuns; ++run) {
    program.push_back(timeToWindow(display, {VENDRASKO_PROGRAM}, work.c_str(), atOnce).seconds);
    strict.push_back(timeToWindow(display, {VENDRASKO_PROGRAM}, work.c_str()).seconds);
    reference.push_back(timeToWindow(display, empty, work.c_str()).seconds);
  }
  XCloseDisplay(display);
  for (const std::vector<double>* runs : {&program, &strict, &reference}) {
    if (*std::min_element(runs->begin(), runs->end()) < 0) {
      std::fprintf(stderr, "ratio window start-up not measured (a run showed no window)\n");
      return 1;
    }
  }
  const auto range = [](const std::vector<double>& runs) {
    return std::to_string(static_cast<int>(std::lround(*std::min_element(runs.begin(), runs.end()) * 1000))) +
           " to " +
           std::to_string(static_cast<int>(std::lround(*std::max_element(runs.begin(), runs.end()) * 1000)));
  };
  std::fprintf(stderr,
               "start-up to the main window shown, both cameras: median %.0f ms (runs %s ms) with the module "
               "answering at once, %.0f ms (runs %s ms) with the strict module\n",
               median(program) * 1000, range(program).c_str(), median(strict) * 1000, range(strict).c_str());
  const double ratio = median(program) / median(reference);
  const double strictRatio = median(strict) / median(reference);
  std::fprintf(stderr,
               "ratio window start-up with both cameras, the module answering at once vs empty %dx%d Qt window = "
               "%.2f (goal <= %.1f) %s (medians of %d: %.3f s vs %.3f s; strict module %.3f s, ratio %.2f)\n",
               first.width, first.height, ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET", kRuns, median(program),
               median(reference), median(strict), strictRatio);
  return 0;
}
