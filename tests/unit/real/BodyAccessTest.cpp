/*
 * Checks how a camera's USB port is turned into its device node, and which line of text tells the
 * user why that body cannot be used. The tests run on a made-up /proc and /dev in a scratch
 * directory: SystemTables builds the folders, and its roots are handed to whatBlocksBody() in
 * place of the system's. A test first adds processes or refuses a node, then checks the line
 * returned; an empty one means there is nothing to report.
 */
#include "real/common/BodyAccess.h"

#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vendrasko::real::SystemRoots;
using vendrasko::real::usbDeviceNode;
using vendrasko::real::whatBlocksBody;

namespace {

// A /proc and /dev of the test's own: processes with their names and the nodes their descriptors
// lead to.
class SystemTables {
 public:
  SystemTables() {
    roots_.proc = scratch_.path() + "/proc";
    roots_.dev = scratch_.path() + "/dev";
    fs::create_directories(roots_.proc);
    fs::create_directories(roots_.dev + "/bus/usb/001");
    // An ordinary file takes the place of the device node, which would need root rights to create.
    std::ofstream(roots_.dev + "/bus/usb/001/004").put('\0');
    // Reads refusedNode_ at each call, so refuse() also works after construction; it captures
    // this, so a SystemTables must not be copied or moved.
    roots_.mayUseNode = [this](const std::string& node) { return node != refusedNode_; };
  }

  // Descriptors are numbered from 3 and are symlinks, as in the real /proc. The targets are plain
  // /dev paths, not paths under roots_.dev, and need not exist.
  void addProcess(const std::string& pid, const std::string& command, const std::vector<std::string>& openFiles) {
    std::string folder = roots_.proc + "/" + pid;
    fs::create_directories(folder + "/fd");
    std::ofstream(folder + "/comm") << command << "\n";
    int fd = 3;
    for (const std::string& target : openFiles) fs::create_symlink(target, folder + "/fd/" + std::to_string(fd++));
  }

  void refuse(const std::string& node) { refusedNode_ = node; }
  const SystemRoots& roots() const { return roots_; }

 private:
  testsupport::ScratchDirectory scratch_{"vendrasko-body-access"};
  SystemRoots roots_;
  std::string refusedNode_;
};

TEST(BodyAccessTest, UsbPortsNameTheirDeviceNode) {
  EXPECT_EQ(usbDeviceNode("/dev", "usb:001,004"), "/dev/bus/usb/001/004");
  EXPECT_EQ(usbDeviceNode("/root/dev", "usb:002,117"), "/root/dev/bus/usb/002/117");
  // Both numbers need exactly three digits with a comma between: "1,4" is too short, "0044" too
  // long. The last port would climb out of the bus folder if it were pasted into the path.
  for (const char* port : {"usb:", "usb:1,4", "usb:001;004", "usb:00a,004", "ptpip:127.0.0.1:15740", "usb:001,0044",
                           "usb:../../,004"})
    EXPECT_EQ(usbDeviceNode("/dev", port), "") << port;
}

TEST(BodyAccessTest, TheDesktopsPhotoImporterIsNamedWithTheCommandThatFreesTheBody) {
  SystemTables tables;
  tables.addProcess("812", "bash", {"/dev/pts/0", "/dev/null"});
  // The name has 15 characters, the length at which Linux cuts the names in comm.
  tables.addProcess("1503", "gvfs-gphoto2-vo", {"/dev/null", "/dev/bus/usb/001/004"});
  EXPECT_EQ(whatBlocksBody(tables.roots(), "Nikon DSC D850", "usb:001,004"),
            "The Nikon DSC D850 (usb:001,004) cannot be used: the desktop's photo importer (gvfs-gphoto2-vo, "
            "process 1503) holds it; free it with: gio mount -s gphoto2, then start again.");
}

TEST(BodyAccessTest, AnotherProgramHoldingTheBodyIsNamed) {
  SystemTables tables;
  tables.addProcess("2210", "darktable", {"/dev/bus/usb/001/004"});
  EXPECT_EQ(whatBlocksBody(tables.roots(), "Canon EOS 6D", "usb:001,004"),
            "The Canon EOS 6D (usb:001,004) cannot be used: darktable (process 2210) holds it; quit that "
            "program, or free it with: kill 2210, then start again.");
}

TEST(BodyAccessTest, ANodeThisUserMayNotOpenAsksForThePlugdevGroup) {
  SystemTables tables;
  tables.refuse(tables.roots().dev + "/bus/usb/001/004");
  std::string line = whatBlocksBody(tables.roots(), "Canon EOS 6D", "usb:001,004");
  EXPECT_NE(line.find("you have no permission for " + tables.roots().dev + "/bus/usb/001/004"), std::string::npos)
      << line;
  EXPECT_NE(line.find("sudo adduser $USER plugdev"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(BodyAccessTest, NothingIsSaidOfAFreeBodyOrOfABodyOnTheNetwork) {
  SystemTables tables;
  // Same bus, next device number: a match on the bus folder alone would wrongly name bash.
  tables.addProcess("812", "bash", {"/dev/bus/usb/001/005"});
  tables.addProcess("900", "sleep", {});
  EXPECT_EQ(whatBlocksBody(tables.roots(), "Nikon Z6_2", "usb:001,004"), "");
  tables.refuse(tables.roots().dev + "/bus/usb/001/004");
  EXPECT_EQ(whatBlocksBody(tables.roots(), "Nikon DSLR (WLAN)", "ptpip:127.0.0.1:15740"), "");
}

TEST(BodyAccessTest, ThisProcessHoldingTheBodyIsNotReported) {
  SystemTables tables;
  // The program may have the body open itself, so its own process id must be passed over in the
  // search.
  tables.addProcess(std::to_string(getpid()), "vendrasko", {"/dev/bus/usb/001/004"});
  EXPECT_EQ(whatBlocksBody(tables.roots(), "Nikon Z6_2", "usb:001,004"), "");
}

}  // namespace
