// The module's version resource, read through the same API that Explorer and hosts use.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Reads a module's version resource into a buffer and checks its string entries and its fixed
// binary block against the expected release. The query function returns pointers into that buffer,
// so it has to outlive each lookup. An empty buffer means the resource could not be read, and the
// test stops there.
std::vector<char> versionInfo (const char* file)
{
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeA (file, &ignored);
    std::vector<char> data (size);
    if (size == 0 || ! GetFileVersionInfoA (file, 0, size, data.data()))
        data.clear();
    return data;
}

// A string entry of the first language the resource lists.
std::string versionString (std::vector<char>& data, const char* name)
{
    struct Translation { WORD language, codePage; };
    Translation* translation = nullptr;
    UINT size = 0;
    if (! VerQueryValueA (data.data(), "\\VarFileInfo\\Translation", (void**) &translation, &size)
        || size < sizeof (Translation))
        return {};

    // The string table's name is language and code page as four hex digits each: 0x0409 and 0x04b0
    // give 040904b0.
    char path[128];
    std::snprintf (path, sizeof (path), "\\StringFileInfo\\%04x%04x\\%s",
                   translation->language, translation->codePage, name);
    char* value = nullptr;
    if (! VerQueryValueA (data.data(), path, (void**) &value, &size) || size == 0)
        return {};
    return value;
}
} // namespace

TEST (WindowsModule, VersionResourceNamesCompanyProductAndVersion)
{
    auto data = versionInfo (KINETARA_VST3_MODULE);
    ASSERT_FALSE (data.empty()) << KINETARA_VST3_MODULE;

    EXPECT_EQ (versionString (data, "CompanyName"), "Talquen Audio");
    EXPECT_EQ (versionString (data, "ProductName"), "Kinetara");
    EXPECT_EQ (versionString (data, "FileDescription"), "Kinetara");
    EXPECT_EQ (versionString (data, "ProductVersion"), "5.2.0");
    EXPECT_EQ (versionString (data, "FileVersion"), "5.2.0");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE (VerQueryValueA (data.data(), "\\", (void**) &fixed, &size));
    EXPECT_EQ (fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so this is 0x00050002: major 5, minor 2.
    EXPECT_EQ (fixed->dwFileVersionMS, (DWORD) MAKELONG (2, 5));
    EXPECT_EQ (fixed->dwFileVersionLS, 0u);
    EXPECT_EQ (fixed->dwProductVersionMS, (DWORD) MAKELONG (2, 5));
    EXPECT_EQ (fixed->dwFileType, (DWORD) VFT_DLL);
}
