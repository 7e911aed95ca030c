// The SDL window and the display thread that owns it. The interpreter and the thread share
// the request record and its answer (under one mutex), a changed flag, and the framebuffer,
// whose bytes are atomic. The thread makes the window match the latest request, redraws it
// when the framebuffer changed (at most every kFrameMs) and when the window system asks, and
// answers each request once it is carried out: a mode set returns only when the screen
// shows the new mode, and the console reads input only once the window shows the latest
// drawing. SDL itself is loaded with the first window (see sdl_loader.h). Without SDL, in the
// build or at run time, there is no window and no thread.
// Only the display thread calls SDL. A display server that goes away ends that thread alone
// (never the process), and one that stops answering is given up after kAnswerWait, so the
// interpreter goes on without a window either way and never waits on the display for longer.
#include "screen/window.h"

#include <algorithm>

#if LISP86_HAVE_SDL2
#include <pthread.h>
#include <unistd.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "screen/sdl_loader.h"
#endif

namespace lisp {

WindowScale window_scale(int width, int height, int desktop_width, int desktop_height) {
  WindowScale base{640 / width, 400 / height};
  int across = width * base.x, down = height * base.y;
  int k = std::min(desktop_width * 9 / 10 / across, desktop_height * 9 / 10 / down);
  k = std::clamp(k, 1, 3);
  return {base.x * k, base.y * k};
}

#if LISP86_HAVE_SDL2

namespace {

constexpr int kFrameMs = 20;     // the least time between two redraws of a changing picture
constexpr int kWakeMs = 25;      // how often the thread looks at the changed flag
// A display server that hangs holds the interpreter up this long at most.
constexpr auto kAnswerWait = std::chrono::seconds(10);

// The window the interpreter wants: a state, not a queue of commands, so the thread only
// has to make the screen match the latest one.
struct WindowRequest {
  std::uint64_t serial = 0;       // bumped by every request
  std::uint64_t open_serial = 0;  // bumped by every window_show
  bool open = false;
  bool quit = false;
  int mode = 0;
  int width = 0, height = 0, colours = 0;
  const Rgb* palette = nullptr;
  const std::atomic<std::uint8_t>* pixels = nullptr;
};

struct WindowAnswer {
  std::uint64_t serial = 0;  // the last request carried out
  bool failed = false;       // SDL could not start: there will never be a window
  bool lost = false;         // the display server went away: the thread has ended
  bool finished = false;     // the thread has shut SDL down and is about to return
  bool open = false;
};

struct Shared {
  std::mutex lock;
  std::condition_variable answered;  // the thread has written its answer
  std::condition_variable wake;      // the request has changed
  WindowRequest request;
  WindowAnswer answer;
  std::atomic<bool> changed{false};
  std::thread thread;
  // The interpreter's own notes. unavailable: no display server, SDL failed, the server went
  // away or stopped answering: never try again.
  bool unavailable = false;
  bool drawn_since_sync = false;  // a dot since the last answer
};

// Never destroyed, so that no destructor at the program's end joins or touches a display
// thread that a hung display server holds up, and the thread, if it ever runs again, still
// finds its mutex and requests.
Shared& g_shared = *new Shared;
// SDL's functions, set before the display thread starts and unchanged from then on.
const SdlFunctions* g_sdl = nullptr;

constexpr char kLostMessage[] =
    "lisp86: the display server has gone away, no window from now on\n";
constexpr char kHungMessage[] =
    "lisp86: the display server does not answer, no window from now on\n";

// ---------------------------------------------------------------------------
// The display thread's side.

struct ShownWindow {
  SDL_Window* window = nullptr;
  SDL_Surface* canvas = nullptr;  // ARGB8888 at the window's size, blitted to the window
  int mode = -1, width = 0, height = 0;
  WindowScale scale{1, 1};
  std::uint64_t closed_by_user = 0;  // the open_serial whose window the user closed
  Uint32 last_present = 0;
};

// A reply from the display server proves that it has carried out everything sent before.
void sync_with_display_server() {
  SDL_Rect bounds;
  g_sdl->GetDisplayUsableBounds(0, &bounds);
}

void destroy_window(ShownWindow& w) {
  if (w.window == nullptr) return;
  g_sdl->FreeSurface(w.canvas);
  g_sdl->DestroyWindow(w.window);
  w.canvas = nullptr;
  w.window = nullptr;
  w.mode = -1;
  sync_with_display_server();
}

void window_title(char* title, std::size_t size, int mode) {
  std::snprintf(title, size, "lisp86 - mode %d", mode);
}

void create_window(ShownWindow& w, const WindowRequest& r) {
  int desktop_width = 1024, desktop_height = 768;
  SDL_DisplayMode desktop;
  if (g_sdl->GetDesktopDisplayMode(0, &desktop) == 0) {
    desktop_width = desktop.w;
    desktop_height = desktop.h;
  }
  w.scale = window_scale(r.width, r.height, desktop_width, desktop_height);
  char title[40];
  window_title(title, sizeof title, r.mode);
  int across = r.width * w.scale.x, down = r.height * w.scale.y;
  w.window = g_sdl->CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, across,
                                 down, SDL_WINDOW_SHOWN);
  if (w.window == nullptr) return;
  w.canvas = g_sdl->CreateRGBSurfaceWithFormat(0, across, down, 32, SDL_PIXELFORMAT_ARGB8888);
  if (w.canvas == nullptr) {
    destroy_window(w);
    return;
  }
  w.mode = r.mode;
  w.width = r.width;
  w.height = r.height;
}

// Scales the framebuffer into the canvas, one framebuffer row at a time, and shows it.
void present(ShownWindow& w, const WindowRequest& r) {
  if (w.window == nullptr) return;
  g_shared.changed.store(false, std::memory_order_relaxed);
  Uint32 colour[16] = {};
  for (int i = 0; i < r.colours; ++i)
    colour[i] = g_sdl->MapRGB(w.canvas->format, r.palette[i].r, r.palette[i].g, r.palette[i].b);
  auto* base = static_cast<std::uint8_t*>(w.canvas->pixels);
  for (int y = 0; y < r.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(y) * w.scale.y * w.canvas->pitch);
    for (int x = 0; x < r.width; ++x) {
      int index = r.pixels[y * r.width + x].load(std::memory_order_relaxed) & (r.colours - 1);
      std::fill_n(row + x * w.scale.x, w.scale.x, colour[index]);
    }
    for (int copy = 1; copy < w.scale.y; ++copy)
      std::memcpy(base + (static_cast<std::size_t>(y) * w.scale.y + copy) * w.canvas->pitch, row,
                  static_cast<std::size_t>(w.canvas->w) * 4);
  }
  SDL_Surface* target = g_sdl->GetWindowSurface(w.window);
  if (target == nullptr) return;
  g_sdl->UpperBlit(w.canvas, nullptr, target, nullptr);
  g_sdl->UpdateWindowSurface(w.window);
  w.last_present = g_sdl->GetTicks();
}

// Makes the window what the request asks for and shows the framebuffer in it.
void carry_out(ShownWindow& w, const WindowRequest& r) {
  bool wanted = r.open && r.open_serial != w.closed_by_user;
  if (!wanted) {
    destroy_window(w);
    return;
  }
  if (w.window != nullptr && (r.width != w.width || r.height != w.height)) destroy_window(w);
  if (w.window == nullptr) {
    create_window(w, r);
  } else if (r.mode != w.mode) {
    char title[40];
    window_title(title, sizeof title, r.mode);
    g_sdl->SetWindowTitle(w.window, title);
    w.mode = r.mode;
  }
  present(w, r);
  sync_with_display_server();
}

void handle_event(const SDL_Event& e, ShownWindow& w, const WindowRequest& r) {
  if (e.type == SDL_QUIT ||
      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    // The user closed the window: it stays closed until the program sets a mode again.
    w.closed_by_user = r.open_serial;
    destroy_window(w);
  } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
    present(w, r);
  }
}

void answer(std::uint64_t serial, bool open) {
  {
    std::lock_guard<std::mutex> hold(g_shared.lock);
    g_shared.answer.serial = serial;
    g_shared.answer.open = open;
  }
  g_shared.answered.notify_all();
}

// Xlib's handler for a broken connection to the display server. Xlib ends the process when
// the handler returns, so on the display thread it never returns: the thread reports the loss
// and sleeps until the process ends. It holds no lock of ours while it is in SDL, and nothing
// calls SDL after it. (Unwinding the thread instead is not possible: the C++ runtime linked
// into the binary cannot unwind for the shared unwinder that ends a thread.)
using XConnectionHandler = int (*)(void* display);
thread_local bool t_display_thread = false;
XConnectionHandler g_previous_connection_handler = nullptr;

int connection_broken(void* display) {
  if (!t_display_thread)
    return g_previous_connection_handler ? g_previous_connection_handler(display) : 0;
  std::fputs(kLostMessage, stderr);
  {
    std::lock_guard<std::mutex> hold(g_shared.lock);
    g_shared.answer.lost = true;
  }
  g_shared.answered.notify_all();
  for (;;) pause();  // every signal is blocked in this thread
}

// Installs connection_broken in libX11, before SDL starts (which opens the same library for
// its X11 driver) and again after, in case SDL put a handler of its own in its place. The
// library stays open; without it SDL has no X11 driver and there is nothing to guard.
void guard_x_connection() {
  static void* const x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return;
  using SetHandler = XConnectionHandler (*)(XConnectionHandler);
  auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"));
  if (set == nullptr) return;
  XConnectionHandler previous = set(connection_broken);
  if (previous != connection_broken) g_previous_connection_handler = previous;
}

void display_thread_main() {
  t_display_thread = true;
  g_sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  g_sdl->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window system's own image transfer: no OpenGL context is probed or made for it.
  g_sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  guard_x_connection();
  if (g_sdl->Init(SDL_INIT_VIDEO) != 0) {
    {
      std::lock_guard<std::mutex> hold(g_shared.lock);
      g_shared.answer.failed = true;
    }
    g_shared.answered.notify_all();
    return;
  }
  guard_x_connection();
  ShownWindow w;
  WindowRequest r;
  std::uint64_t done = 0;
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(g_shared.lock);
      r = g_shared.request;
    }
    if (r.quit) break;
    if (r.serial != done) {
      carry_out(w, r);
      done = r.serial;
      answer(done, w.window != nullptr);
    } else if (w.window != nullptr && g_shared.changed.load(std::memory_order_relaxed) &&
               g_sdl->GetTicks() - w.last_present >= static_cast<Uint32>(kFrameMs)) {
      present(w, r);
    }
    SDL_Event e;
    while (g_sdl->PollEvent(&e)) handle_event(e, w, r);
    // Woken by a new request at once, and every kWakeMs for the window system's events and
    // a changed framebuffer.
    std::unique_lock<std::mutex> hold(g_shared.lock);
    g_shared.wake.wait_for(hold, std::chrono::milliseconds(kWakeMs),
                           [done] { return g_shared.request.serial != done; });
  }
  destroy_window(w);
  g_sdl->Quit();
  {
    std::lock_guard<std::mutex> hold(g_shared.lock);
    g_shared.answer.serial = r.serial;
    g_shared.answer.open = false;
    g_shared.answer.finished = true;
  }
  g_shared.answered.notify_all();
}

// ---------------------------------------------------------------------------
// The interpreter's side.

bool display_server_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The thread takes no signals: the break key is counted by the interpreter's own handler.
void start_display_thread() {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  g_shared.thread = std::thread(display_thread_main);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool thread_running() { return g_shared.thread.joinable() && !g_shared.unavailable; }

// The thread has ended or is about to (SDL failed, or it was told to quit and did), or it
// sleeps for good after the display server went away: there is no window from now on.
// Called with the lock released.
void thread_ended(bool lost) {
  g_shared.unavailable = true;
  g_shared.request.open = false;
  if (lost) {
    g_shared.thread.detach();
  } else {
    g_shared.thread.join();
  }
}

// The thread did not answer in time: a display server that hangs holds it up. It is left to
// itself, told to quit should it ever run again, and never waited for again.
void give_up_thread() {
  std::fputs(kHungMessage, stderr);
  {
    std::lock_guard<std::mutex> hold(g_shared.lock);
    g_shared.request.quit = true;
    g_shared.request.open = false;
    ++g_shared.request.serial;
  }
  g_shared.unavailable = true;
  g_shared.thread.detach();
}

// Updates the request, wakes the thread and waits (kAnswerWait at most) until it has
// carried the request out; true when the window is then open.
template <typename Change>
bool send_request(Change change) {
  std::unique_lock<std::mutex> hold(g_shared.lock);
  change(g_shared.request);
  std::uint64_t serial = ++g_shared.request.serial;
  g_shared.wake.notify_one();
  bool answered = g_shared.answered.wait_for(hold, kAnswerWait, [serial] {
    const WindowAnswer& a = g_shared.answer;
    return a.failed || a.lost || a.serial >= serial;
  });
  bool ended = g_shared.answer.failed || g_shared.answer.lost;
  bool lost = g_shared.answer.lost;
  bool open = g_shared.answer.open;
  hold.unlock();
  if (ended) {
    thread_ended(lost);
    return false;
  }
  if (!answered) {
    give_up_thread();
    return false;
  }
  return open;
}

}  // namespace

bool window_support() { return true; }

bool window_show(const EmulatedDisplay& display) {
  if (g_shared.unavailable) return false;
  if (!g_shared.thread.joinable()) {
    // SDL is loaded only now, and only with a display server to show its window on; a
    // library that cannot be loaded means no window, as a build without SDL has none.
    if (display_server_named()) g_sdl = sdl_functions();
    if (g_sdl == nullptr) {
      g_shared.unavailable = true;
      return false;
    }
    start_display_thread();
  }
  const VideoMode& mode = display.info();
  return send_request([&](WindowRequest& r) {
    r.open = true;
    ++r.open_serial;
    r.mode = display.mode();
    r.width = mode.width;
    r.height = mode.height;
    r.colours = mode.colours;
    r.palette = mode.palette;
    r.pixels = display.pixels();
  });
}

void window_mark_changed() {
  g_shared.changed.store(true, std::memory_order_relaxed);
  g_shared.drawn_since_sync = true;
}

void window_present_now() {
  if (!thread_running() || !g_shared.request.open || !g_shared.drawn_since_sync) return;
  g_shared.drawn_since_sync = false;
  send_request([](WindowRequest&) {});
}

void window_close() {
  if (thread_running() && g_shared.request.open) send_request([](WindowRequest& r) { r.open = false; });
}

void window_shutdown() {
  if (!g_shared.thread.joinable()) return;
  std::unique_lock<std::mutex> hold(g_shared.lock);
  g_shared.request.quit = true;
  ++g_shared.request.serial;
  g_shared.wake.notify_one();
  bool ended = g_shared.answered.wait_for(hold, kAnswerWait, [] {
    const WindowAnswer& a = g_shared.answer;
    return a.failed || a.lost || a.finished;
  });
  bool lost = g_shared.answer.lost;
  hold.unlock();
  if (ended) {
    thread_ended(lost);
  } else {
    give_up_thread();
  }
}

#else

bool window_support() { return false; }
bool window_show(const EmulatedDisplay&) { return false; }
void window_mark_changed() {}
void window_present_now() {}
void window_close() {}
void window_shutdown() {}

#endif

}  // namespace lisp
