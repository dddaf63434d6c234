// Starts a program and reports the moment its first top-level window is mapped on the
// X display, with the page faults the program took until then:
//   map_watch PROGRAM [ARGUMENTS...]
// prints one line "PID MS FAULTS" (process id, milliseconds from the start, minor plus
// major page faults) and then waits for the program to end, passing on its exit status.
// The root window's substructure is watched from before the program starts, so the map
// is seen as the X server makes it, not when a poll happens to look.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Minor plus major page faults from /proc/PID/stat; -1 when it cannot be read. The
// fields after the command name (which may hold blanks and parentheses) are counted
// from its closing parenthesis: state is field 3, minflt 10 and majflt 12.
long PageFaults(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long minor = -1, major = -1;
  for (int n = 3; n <= 12 && fields >> field; ++n) {
    if (n == 10) minor = std::strtol(field.c_str(), nullptr, 10);
    if (n == 12) major = std::strtol(field.c_str(), nullptr, 10);
  }
  return minor < 0 || major < 0 ? -1 : minor + major;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "map_watch: cannot open the display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so the server has the mask before the program can map anything.
  if (xcb_generic_error_t* error =
          xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask))) {
    std::free(error);
    std::fprintf(stderr, "map_watch: cannot watch the root window\n");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(xcb_get_file_descriptor(x));
    execvp(argv[1], argv + 1);
    _exit(127);
  }

  bool reported = false;
  while (!reported) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (!reported && map->event == root && !map->override_redirect) {
          const double ms = MillisecondsSince(start);
          std::printf("%d %.1f %ld\n", static_cast<int>(pid), ms, PageFaults(pid));
          std::fflush(stdout);
          reported = true;
        }
      }
      std::free(event);
    }
    if (reported || xcb_connection_has_error(x)) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::printf("%d exited before a window was mapped\n", static_cast<int>(pid));
      return 1;
    }
    pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  xcb_disconnect(x);

  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
