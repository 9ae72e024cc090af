// The program-wide state the back ends and the windows share (transfer state and the Nikon
// back end's state), put back as it is when a process starts.
#pragma once

namespace testsupport {

// Releases a live view image still held and sets every shared value to its start-up value.
void resetProgramState();

}  // namespace testsupport
