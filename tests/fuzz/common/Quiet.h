// What every fuzz target sets up once: the program's debug output goes nowhere, its sleeps
// return at once, and a question on the console gets no answer (standard input is empty).
// Standard output stays; run with -close_fd_mask=1 to drop it.
#pragma once

namespace fuzz {

void quietBackEnd();

}  // namespace fuzz
