// Windows Installer's product codes: the MSI package hands its own to setup
// and the uninstaller, and the suite's uninstall entry then names it in a
// command for msiexec.exe, so nothing but a product code may stand there.
#pragma once

#include "suite/text/fixed_string.h"

constexpr unsigned ProductCodeLength = 38;
using ProductCode = FixedString<ProductCodeLength>;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in hexadecimal digits, in exactly
// the first `length` characters of `text`.
inline bool IsProductCode(const char* text, unsigned length)
{
    static constexpr char shape[] = "{########-####-####-####-############}";
    static_assert(sizeof(shape) - 1 == ProductCodeLength, "a product code's shape");
    if (length != ProductCodeLength)
        return false;
    for (unsigned i = 0; i < length; ++i) {
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (shape[i] == '#' ? !hex : c != shape[i])
            return false;
    }
    return true;
}

// The code in `text`, upper case as Windows Installer registers it; false,
// and `code` empty, when `text` is no product code.
inline bool ReadProductCode(const char* text, unsigned length, ProductCode& code)
{
    code.clear();
    if (!IsProductCode(text, length) || !code.assign(text, length))
        return false;
    for (unsigned i = 0; i < length; ++i)
        if (code.buffer()[i] >= 'a' && code.buffer()[i] <= 'f')
            code.buffer()[i] = static_cast<char>(code.buffer()[i] - 'a' + 'A');
    return true;
}

// The entry's command that removes a package, as setup writes it:
// "...\msiexec.exe" /x {CODE}, with switches or nothing after the code; in
// any letter case, as a tool may have rewritten it.
inline bool PackageOfCommand(const char* command, ProductCode& code)
{
    static constexpr char removal[] = "msiexec.exe\" /x ";
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const char* at = command; *at; ++at) {
        unsigned matched = 0;
        while (removal[matched] && lower(at[matched]) == removal[matched])
            ++matched;
        if (removal[matched])
            continue;
        const char* start = at + matched;
        unsigned length = 0;
        while (start[length] && start[length] != ' ')
            ++length;
        return ReadProductCode(start, length, code);
    }
    code.clear();
    return false;
}
