#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "suite/catalogue/component_table.h"
#include "suite/catalogue/version.h"
#include "tests/support/pe_file.h"
#include "tests/support/test_files.h"

namespace {

// The programs of this build, and from the 64-bit test build also the i686
// programs that ship, each checked in its own format.
struct ProgramFolder {
    std::string path;
    WORD machine, optionalMagic;
};

std::vector<ProgramFolder> ProgramFolders()
{
#ifdef _WIN64
    std::string shipped = "Z:" VEXLO_SHIPPED_PROGRAMS_UNIX_PATH;
    for (char& c : shipped)
        if (c == '/')
            c = '\\';
    return {{DistFolder(), IMAGE_FILE_MACHINE_AMD64, IMAGE_NT_OPTIONAL_HDR64_MAGIC},
            {shipped, IMAGE_FILE_MACHINE_I386, IMAGE_NT_OPTIONAL_HDR32_MAGIC}};
#else
    return {{DistFolder(), IMAGE_FILE_MACHINE_I386, IMAGE_NT_OPTIONAL_HDR32_MAGIC}};
#endif
}

// Windows' known DLLs (Windows 10 and 11) and the two every process has: the
// only libraries that Windows never looks for beside the program, where the
// uninstaller's copy or a distribution folder may hold another account's.
const std::set<std::string> KnownLibraries = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll",
    "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll",
    "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "wow64.dll", "wow64win.dll", "ws2_32.dll",
    "kernelbase.dll", "ntdll.dll"};
const std::set<unsigned> LibraryOrdinals = {10, 11, 12, 13, 15, 16, 43, 46, 70, 101,
                                            110, 210, 231, 250, 261, 262, 342, 343, 360};

} // namespace

TEST(Distribution, HoldsEveryFileTheComponentTableAndTheSoundsName)
{
    FillComponentTable();
    std::string dist = DistFolder();
    for (const Component& component : ComponentTable) {
        FixedString<99> name;
        const char* cursor = component.files.c_str();
        while (NextFileName(cursor, name))
            EXPECT_TRUE(FileExists(dist + "\\" + name.c_str())) << name.c_str();
    }
    for (const char* name : {"setup.exe", "uninstall.exe", "Vexlo.dll", "Vexlo.hlp", "shhhuh.wav", "tki-tko.wav",
                             "gnoop.wav"})
        EXPECT_TRUE(FileExists(dist + "\\" + name)) << name;
}

TEST(Distribution, ProgramsNeedOnlyKnownSystemLibrariesAndTheRuntimeLibraryByOrdinal)
{
    for (const ProgramFolder& folder : ProgramFolders()) {
        for (const char* program : {"setup.exe", "uninstall.exe", "vexlo-user.exe"}) {
            std::string path = folder.path + "\\" + program;
            PeFile image(path);
            ASSERT_TRUE(image.valid()) << path;
            EXPECT_EQ(image.machine(), folder.machine) << path;
            EXPECT_EQ(image.optionalMagic(), folder.optionalMagic) << path;
            std::set<std::string> libraries = image.importedLibraries();
            EXPECT_TRUE(libraries.count("vexlo.dll")) << path;
            for (const std::string& library : libraries)
                EXPECT_TRUE(library == "vexlo.dll" || KnownLibraries.count(library)) << path << " imports " << library;
            bool byNameToo = true;
            std::set<unsigned> ordinals = image.ordinalsImportedFrom("vexlo.dll", byNameToo);
            EXPECT_FALSE(byNameToo) << path;
            EXPECT_FALSE(ordinals.empty()) << path;
            for (unsigned ordinal : ordinals)
                EXPECT_TRUE(LibraryOrdinals.count(ordinal)) << path << " imports ordinal " << ordinal;
            // A guarded static or a throwing library call brings the C++
            // runtime's terminate handler and unwinder: half again the size.
            EXPECT_EQ(ReadWholeFile(path).find("terminate called"), std::string::npos) << path;
        }
    }
}

TEST(Distribution, RuntimeLibraryExportsExactlyTheOrdinalsAndNoNames)
{
    for (const ProgramFolder& folder : ProgramFolders()) {
        std::string path = folder.path + "\\Vexlo.dll";
        PeFile library(path);
        ASSERT_TRUE(library.valid()) << path;
        EXPECT_EQ(library.machine(), folder.machine) << path;
        EXPECT_EQ(library.exportedNameCount(), 0u) << path;
        EXPECT_EQ(library.exportedOrdinals(), LibraryOrdinals) << path;
    }
}

// What Explorer's properties and the administrators' inventories show; the
// resource compiler drops a version block that comes from a header.
TEST(Distribution, ProgramsCarryTheSuiteVersion)
{
    for (const ProgramFolder& folder : ProgramFolders()) {
        for (const char* program : {"setup.exe", "uninstall.exe", "vexlo-user.exe"}) {
            std::string path = folder.path + "\\" + program;
            DWORD unused = 0;
            std::string block(GetFileVersionInfoSizeA(path.c_str(), &unused), '\0');
            ASSERT_FALSE(block.empty()) << path;
            ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), &block[0])) << path;
            char* text = nullptr;
            UINT length = 0;
            ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductVersion",
                                       reinterpret_cast<void**>(&text), &length))
                << path;
            EXPECT_STREQ(text, VEXLO_VERSION_TEXT) << path;
        }
    }
}
