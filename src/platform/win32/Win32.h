// The Windows functions the program calls, declared in their Windows names and shapes and
// implemented on POSIX; on Windows they are the system's own. Back ends include this header and
// read as they would on Windows.
#pragma once

#include <cstdint>
#include <functional>

#if defined(_WIN32)
#include "win32/windows/WindowsApi.h"
#else

#include <arpa/inet.h>  // htons: the POSIX function is the one the program needs

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using HWND = void*;
using HANDLE = void*;
using HMODULE = void*;
using FARPROC = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAX_PATH = 260;
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_APP = 0x8000;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// A message of the UI thread's queue. Messages that libraries post carry the work to run in
// `task`; DispatchMessageA runs it. A message whose work the toolkit already ran has no task.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  std::function<void()> task;
};
using LPMSG = MSG*;

// Debug output: written unchanged to the current sink (standard error unless a test installs one).
void OutputDebugStringA(LPCSTR text);

// The UI thread's message queue.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LPARAM DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);

void Sleep(DWORD milliseconds);

// Timers: every `elapse` ms a WM_TIMER message is posted to the UI thread's queue (at most one
// pending per timer); dispatching it calls `proc` when one was given. Lets a wait that pumps
// messages notice time passing when nothing else arrives.
using UINT_PTR = std::uintptr_t;
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
constexpr UINT WM_TIMER = 0x0113;
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();

// Returns the length written (without the terminator), or the size needed (with it) when
// `bufferLength` is too small, in which case nothing is written; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

// Directory search. '\' and '/' both separate folders; the last part may hold '*' and '?'.
// Matches come in sorted (byte-wise) order.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  std::uint64_t nFileSizeLow = 0;
  char cFileName[MAX_PATH] = {};
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// A link: its own attributes are reported, with FILE_ATTRIBUTE_DIRECTORY when it leads to a folder.
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found);
BOOL FindClose(HANDLE search);

// Files. A handle is the open file; every call reports failure through GetLastError.
// Links are followed unless FILE_FLAG_OPEN_REPARSE_POINT is given; CREATE_NEW never follows one
// (an existing name, a dangling link included, makes it fail with ERROR_FILE_EXISTS). Opening
// never waits for a FIFO's other end.
// FILE_ATTRIBUTE_HIDDEN has no effect on POSIX, where a leading '.' in the name hides a file.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_END = 2;
// Without MOVEFILE_REPLACE_EXISTING a move never replaces an existing name (a link included).
// MOVEFILE_WRITE_THROUGH returns once the new name is on the disk: the folder that holds it is
// flushed after the move (a failed flush fails the call, the file moved).
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

struct LARGE_INTEGER {
  std::int64_t QuadPart = 0;
};

DWORD GetLastError();
void SetLastError(DWORD error);
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Writes every byte or fails; `written` receives what reached the file either way.
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
BOOL SetEndOfFile(HANDLE file);
BOOL CloseHandle(HANDLE handle);
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
BOOL DeleteFileA(LPCSTR name);
BOOL RemoveDirectoryA(LPCSTR name);
// The attributes of the entry `name` itself, whatever its type (a link is not followed, a FIFO
// not opened); INVALID_FILE_ATTRIBUTES when there is none.
DWORD GetFileAttributesA(LPCSTR name);

DWORD GetCurrentProcessId();

// Dynamic libraries. '\' in a path is taken as a folder separator (see win32::hostPath).
HMODULE LoadLibraryA(LPCSTR path);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// Console control: Ctrl+C (SIGINT) reaches the registered handlers as CTRL_C_EVENT.
// Handlers run from the signal handler and must only touch what is async-signal-safe.
constexpr DWORD CTRL_C_EVENT = 0;
#define WINAPI  // the calling convention of system callbacks: the default one here
using PHANDLER_ROUTINE = BOOL(WINAPI*)(DWORD ctrlType);
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

#endif  // POSIX

// What the Windows functions above need from the host, and the hooks tests use.
namespace win32 {

// Posts work to the UI thread's queue; safe from any thread. It runs when the UI thread pumps
// (GetMessageA + DispatchMessageA, or the toolkit's own loop when a toolkit pump is installed).
void postToUiThread(std::function<void()> task);
// The same, with the message number and parameters a receiver can read.
void postMessageToUiThread(UINT message, WPARAM wParam, std::function<void()> task);

// Runs every task already queued, on the calling (UI) thread. Used by the toolkit's loop.
void dispatchPending();

// True once PostQuitMessage was called; every GetMessageA then returns 0.
bool quitPosted();

// How the UI thread waits for messages. Without a backend the queue blocks on a condition
// variable; a toolkit installs its own so that waiting also runs its window events.
class PumpBackend {
 public:
  virtual ~PumpBackend() = default;
  // UI thread, inside GetMessageA: block until something was posted or the toolkit handled
  // events of its own; while a pump poll is set, return after about kWaitPollPeriodMs at most.
  virtual void waitForWork() = 0;
  // Any thread: a task or the quit request was posted.
  virtual void wake() = 0;
#if !defined(_WIN32)
  // UI thread: a pump poll was set (true) or removed (false). While one is set, a backend whose
  // own loop runs while nothing waits (a toolkit's idle loop) runs it about every kPumpPollPeriodMs.
  virtual void pollingChanged(bool polling) = 0;
#endif
};
void setPumpBackend(PumpBackend* backend);

#if !defined(_WIN32)
// A camera library that has no message queue to post into here (the Canon library hands over
// its events only when the program calls it) is asked by the pump instead: the poll runs on the
// UI thread at every turn of the pump (every GetMessageA, every dispatchPending), about every
// kWaitPollPeriodMs while the program itself waits in GetMessageA (a capture, a download, a
// movie: the event it waits for is handled at once), and about every kPumpPollPeriodMs while the
// toolkit's loop is idle. It answers true when it ran handlers, so that a waiting GetMessageA
// returns and its caller re-checks what it waits for. One poll at a time; an empty function
// removes it. UI thread only.
// The idle period keeps an event's way to its handler under 20 ms (14 ms at worst here), and an
// idle window's wake-ups under 1 % of one core (0.7 % here; at 12 ms a quiet machine measured
// 0.9-1.0 %); the short one costs its wake-ups only while a wait runs.
constexpr DWORD kPumpPollPeriodMs = 14;
constexpr DWORD kWaitPollPeriodMs = 1;
void setPumpPoll(std::function<bool()> poll);
bool pumpPollSet();
// Runs the poll once, when one is set; true when it ran handlers.
bool runPumpPoll();
#endif

// Test hooks. Passing an empty function restores the default behaviour.
void setDebugSink(std::function<void(const char*)> sink);
void setSleepHook(std::function<void(DWORD)> hook);
// A disk that fills up: from now on WriteFile stores at most `bytes` more bytes in all, then
// fails with ERROR_DISK_FULL (a write crossing the limit stores its first part, as a full disk
// does). kNoWriteLimit lifts the limit.
constexpr std::uint64_t kNoWriteLimit = UINT64_MAX;
void setWriteLimit(std::uint64_t bytes);

// Sleep hands its pause to `waiter` when one is set (a toolkit keeps its windows painting during
// it); the waiter returns false when it cannot wait on the calling thread, which then sleeps.
// A test hook set above still takes precedence.
void setSleepWaiter(std::function<bool(DWORD)> waiter);
// Forgets a posted quit and every queued task, so that one test process can run many pumps.
void resetMessageQueue();

// Delivers a console control event as the signal handler would (tests and the signal path).
BOOL raiseConsoleCtrlEvent(DWORD ctrlType);

// A new folder that only its owner may enter, list or change (POSIX mode 0700; on Windows a
// protected access list that grants its owner alone). Fails on any existing name, as
// CreateDirectoryA does (ERROR_ALREADY_EXISTS).
BOOL createPrivateFolder(LPCSTR name);
// True when both handles are open on one file (same device and inode; volume and file index).
bool sameFile(HANDLE a, HANDLE b);
// True when the entry `name` itself (no link followed) is the regular file `file` is open on.
bool nameHolds(LPCSTR name, HANDLE file);
// True while a process of that id exists (also one that is not ours to ask about).
bool processRunning(DWORD processId);

// Test hook of the POSIX file calls (Windows' own calls do not consult it): told of each call
// with the host path it works on before the call does its work (for a move, its source; a
// folder flush comes after its move), so that a test can record the calls or play another
// process that changes the folder at exactly that moment. An empty function removes it.
enum class FileCall { create, flush, move, flushFolder, remove };
void setFileCallHook(std::function<void(FileCall, const char* hostPath)> hook);

}  // namespace win32
