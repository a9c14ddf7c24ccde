// SHA-256 of a file's content, through the CryptoAPI of advapi32: it is one of
// Windows' known DLLs, so no planted library can stand in for it.
#pragma once

#include <windows.h>
#include <wincrypt.h>

constexpr int Sha256Size = 32;

class FileDigest {
public:
    FileDigest();
    ~FileDigest();
    FileDigest(const FileDigest&) = delete;
    FileDigest& operator=(const FileDigest&) = delete;

    // False where Windows offers no SHA-256 provider.
    bool available() const { return provider_ != 0; }

    // Reads `file` from its current position to its end in fixed chunks;
    // false when it cannot be read or hashed, or once `abandoned` is set. One
    // thread at a time: the chunk is the object's own.
    bool sha256(HANDLE file, BYTE (&digest)[Sha256Size], const volatile LONG* abandoned = nullptr);

private:
    // A distribution's programs run to megabytes; a fixed chunk keeps the
    // memory the same for any size.
    static constexpr DWORD ChunkSize = 64 * 1024;
    HCRYPTPROV provider_ = 0;
    BYTE chunk_[ChunkSize];
};
