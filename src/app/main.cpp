// The program's entry: the application with its two windows, inside the exception guard.
#include <csignal>
#include <cstdio>

#include "app/Unit1.h"
#include "app/Unit2.h"

int main() {
#if !defined(_WIN32)
  // A reader of standard output that went away (vendrasko | head) must not end the program, with
  // whatever transfer is running: the diagnostic's write fails quietly instead.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Messages reach a pipe or a file (tee) as they are written, not when the program ends.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  try {
    Application->Initialize();
    Application->CreateForm(&Form1);
    Application->CreateForm(&Form2);
    Application->Run();
  } catch (Exception& exception) {
    Application->ShowException(&exception);
  } catch (...) {
    try {
      throw Exception("");
    } catch (Exception& exception) {
      Application->ShowException(&exception);
    }
  }
  return 0;
}
