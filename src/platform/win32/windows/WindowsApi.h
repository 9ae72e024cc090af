// On Windows the program calls the system's own functions. The few that carry a test hook or
// the queue's posted work are routed through thin wrappers of this layer; the wrappers call the
// system. Everything else (files, file search, LoadLibraryA, timers) is Windows itself.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winsock2.h>  // htons

namespace win32 {
void outputDebugString(LPCSTR text);
void sleep(DWORD milliseconds);
BOOL getMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
LRESULT dispatchMessage(const MSG* msg);
void postQuitMessage(int exitCode);
BOOL setConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);
BOOL writeFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
}  // namespace win32

// Function-like, so that the wrappers reach the system's function as (OutputDebugStringA)(...).
#define OutputDebugStringA(text) ::win32::outputDebugString(text)
#define Sleep(milliseconds) ::win32::sleep(milliseconds)
#define GetMessageA(msg, hwnd, filterMin, filterMax) ::win32::getMessage(msg, hwnd, filterMin, filterMax)
#define DispatchMessageA(msg) ::win32::dispatchMessage(msg)
#define PostQuitMessage(exitCode) ::win32::postQuitMessage(exitCode)
#define SetConsoleCtrlHandler(handler, add) ::win32::setConsoleCtrlHandler(handler, add)
#define WriteFile(file, data, size, written, overlapped) ::win32::writeFile(file, data, size, written, overlapped)
