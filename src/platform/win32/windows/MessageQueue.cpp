// The UI thread's message queue is the system's own thread queue. Posted work travels as a heap
// pointer in a thread message; DispatchMessageA runs and frees it. The UI thread is the one that
// loaded this layer (the program's main thread).
#include "win32/Win32.h"

#include <atomic>
#include <memory>

namespace {

constexpr UINT kTaskMessage = WM_APP + 0x3A1;

using Task = std::function<void()>;

// Made before any other thread can post: a thread's queue exists once it asked for a message.
DWORD makeUiQueue() {
  MSG peek;
  (PeekMessageA)(&peek, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  return GetCurrentThreadId();
}

const DWORD uiThread = makeUiQueue();
std::atomic<bool> quit{false};
std::atomic<win32::PumpBackend*> backend{nullptr};

bool isTask(const MSG& msg) { return msg.hwnd == nullptr && msg.message == kTaskMessage; }

}  // namespace

namespace win32 {

BOOL getMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // A posted quit ends every pump, the nested ones too, until a test resets the queue.
  if (quit.load()) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    return FALSE;
  }
  const BOOL got = (GetMessageA)(msg, hwnd, filterMin, filterMax);
  if (got == 0) quit.store(true);
  return got;
}

LRESULT dispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (isTask(*msg)) {
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(msg->lParam));
    if (task && *task) (*task)();
    return 0;
  }
  return (DispatchMessageA)(msg);
}

void postQuitMessage(int exitCode) {
  quit.store(true);
  (PostQuitMessage)(exitCode);
  if (PumpBackend* current = backend.load()) current->wake();
}

// Work always travels as the task message: the system posts its own WM_TIMER, so no caller here
// needs another number.
void postMessageToUiThread(UINT, WPARAM wParam, std::function<void()> task) {
  auto* heapTask = new Task(std::move(task));
  if (!PostThreadMessageA(uiThread, kTaskMessage, wParam, reinterpret_cast<LPARAM>(heapTask))) {
    delete heapTask;
    return;
  }
  if (PumpBackend* current = backend.load()) current->wake();
}

void postToUiThread(std::function<void()> task) { postMessageToUiThread(WM_APP, 0, std::move(task)); }

void dispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, kTaskMessage, kTaskMessage, PM_REMOVE)) dispatchMessage(&msg);
}

bool quitPosted() { return quit.load(); }

void setPumpBackend(PumpBackend* newBackend) { backend.store(newBackend); }

void resetMessageQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (isTask(msg)) delete reinterpret_cast<Task*>(msg.lParam);
  }
  quit.store(false);
}

}  // namespace win32
