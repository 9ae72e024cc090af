// Finding and loading the module file in the current directory.
#include <filesystem>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidTree.h"
#include "nikon/ModuleFile.h"
#include "win32/Win32.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Builds on NikonTest and not on OpenedCameraTest, so a test body begins with no module installed
// and no camera opened. Each test must fill the current directory before it calls openCamera,
// because the search for the module runs during construction.
class ModuleFileTest : public NikonTest {};

TEST_F(ModuleFileTest, NoModuleFileMeansNoCameraAndNothingLoaded) {
  // Differs from the default module name in its last character alone, so a search that compared
  // just the stem would take it.
  writeFile("Type0021.md2", "not this one");
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_EQ(nikon.moduleRecord, nullptr);
  EXPECT_EQ(moduleLibrary, nullptr);
  EXPECT_EQ(maidEntryPoint, nullptr);
  EXPECT_EQ(constructorStdout, "temppath is " + directory.path() + "\n");
  EXPECT_EQ(debugText(), "Nikon constructor called\nFailed in loading \"Type0021 Module\".\n");

  // Cleared so that the comparison below sees what destruction prints and nothing from start-up.
  // With no module loaded, even the closing line of a normal end is absent.
  clearDebug();
  closeCamera();
  EXPECT_EQ(debugText(), "") << "destruction does nothing";
}

TEST_F(ModuleFileTest, FindModuleFileGivesTheDirectoryAndTheFirstMatch) {
  // B is written before A, so creation order and name order disagree and the expected A.md3 shows
  // that creation order does not decide.
  writeFile("B.md3", "");
  writeFile("A.md3", "");
  char path[MAX_PATH];
  const std::string out = captureStdout([&] { ASSERT_TRUE(findModuleFile(path)); });
  EXPECT_EQ(std::string(path), directory.path() + "\\A.md3");
  EXPECT_EQ(out, "temppath is " + directory.path() + "\n");
}

TEST_F(ModuleFileTest, OfSeveralModulesTheFirstOfTheSearchIsLoaded) {
  // Two copies of the stand-in are two cameras; their names tell which one was opened.
  installModule("B.md3");
  installModule("A.md3");
  // From here sim controls the copy B. The copy A needs its own handle and its own function table,
  // which are set up below.
  loadSimulator("B.md3");
  sim.SetCameraName("Second Heron");
  // Loading the same file as the program will later gives the same library instance, so the
  // program sees the name set through firstSim. The handle is held until after closeCamera, since
  // unloading the library earlier would lose that name.
  HMODULE first = LoadLibraryA("A.md3");
  MaidSimApi firstSim{};
  ASSERT_TRUE(maidSimResolve(firstSim, first, GetProcAddress));
  // Reset comes before SetCameraName, because it puts the simulated camera back to its defaults
  // and would wipe the name.
  firstSim.Reset();
  firstSim.SetCameraName("First Heron");

  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 1);
  EXPECT_STREQ(nikon.cameraName(), "First Heron");
  closeCamera();
  FreeLibrary(first);
}

TEST_F(ModuleFileTest, AFirstMatchThatIsNoLibraryIsNotPassedOver) {
  writeFile("A.md3", "no library");
  // A usable module stands second in the search, so finding no camera shows that a first match
  // that fails to load ends the search.
  installModule("B.md3");
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_EQ(nikon.moduleRecord, nullptr);
  EXPECT_THAT(constructorStdout, HasSubstr("\"" + directory.path() + "\\A.md3\" cannot be opened.\n"));
  EXPECT_THAT(debugText(), HasSubstr("Failed in loading \"Type0021 Module\".\n"));
  EXPECT_EQ(moduleLibrary, nullptr);
}

// Windows matches such a name through its short form ("A~1.MD3"); it is still no module file.
TEST_F(ModuleFileTest, ALongerExtensionIsPassedOver) {
  // If this name were accepted it would come before B.md3, fail to load and leave nikonPresent at
  // 0, as in the test above.
  writeFile("A.md3_old", "an old copy");
  installModule("B.md3");
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 1);
  EXPECT_THAT(constructorStdout, Not(HasSubstr("cannot be opened")));
}

#if !defined(_WIN32)
// A current folder whose name holds a backslash (legal here): the module in it is found and
// loaded, and nothing of the folder the name would mean if its backslash separated folders.
TEST_F(ModuleFileTest, AFolderWhoseNameHoldsABackslashIsSearchedAndLoadedFromAsItIs) {
  // The backslash is an ordinary character here, so this is one folder, while the path below it is
  // two nested folders.
  const std::filesystem::path named = std::filesystem::path(directory.path()) / "cameras\\nikon";
  const std::filesystem::path other = std::filesystem::path(directory.path()) / "cameras" / "nikon";
  std::filesystem::create_directories(named);
  std::filesystem::create_directories(other);
  writeFile((other / "Another.md3").string(), "no library, and not this folder's");
  std::filesystem::current_path(named);
  // Installs into the current directory, so it has to follow the change of folder.
  prepareModule();

  char path[MAX_PATH];
  captureStdout([&] { ASSERT_TRUE(findModuleFile(path)); });
  EXPECT_EQ(std::string(path), named.string() + "\\Type0021.md3");
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 1);
  EXPECT_THAT(constructorStdout, Not(HasSubstr("cannot be opened")));
  closeCamera();
  std::filesystem::current_path(directory.path());
}
#endif

TEST_F(ModuleFileTest, AFileNamedOnlyTheExtensionIsTheFirstMatch) {
  // Sorts before Type0021.md3, so this unloadable file decides the outcome although a usable
  // module lies beside it.
  writeFile(".md3", "no library");
  installModule();
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_THAT(constructorStdout, HasSubstr("\"" + directory.path() + "\\.md3\" cannot be opened.\n"));
}

TEST_F(ModuleFileTest, ALibraryWithoutTheEntryPointIsNoModule) {
  // This file is a real library, so loading succeeds and the failure comes one step later, at the
  // lookup of the entry point.
  std::filesystem::copy_file(NO_ENTRY_MODULE_PATH, "Other.md3");
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_EQ(nikon.moduleRecord, nullptr);
  EXPECT_THAT(constructorStdout, HasSubstr("MAIDEntryPoint cannot be found.\n"));
  EXPECT_THAT(debugText(), HasSubstr("Failed in loading \"Type0021 Module\".\n"));
  EXPECT_EQ(moduleLibrary, nullptr) << "released again";
  EXPECT_EQ(maidEntryPoint, nullptr);
}

TEST_F(ModuleFileTest, LoadingTheStandInFindsItsEntryPoint) {
  installModule();
  ASSERT_TRUE(loadModuleLibrary("Type0021.md3"));
  EXPECT_NE(maidEntryPoint, nullptr);
  // No camera was constructed, so no destructor releases the library. Both globals are cleared by
  // hand because other tests expect them to be null.
  FreeLibrary(moduleLibrary);
  moduleLibrary = nullptr;
  maidEntryPoint = nullptr;
}

}  // namespace
}  // namespace nikontest
