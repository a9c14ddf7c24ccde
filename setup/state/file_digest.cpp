/*
 * Computes a file's SHA-256 with a CryptoAPI provider that the constructor acquires once and the
 * destructor releases; each sha256 call makes its own hash object and destroys it before
 * returning.
 */
#include "setup/state/file_digest.h"

#include <wincrypt.h>

FileDigest::FileDigest()
{
    if (!CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        provider_ = 0;
}

FileDigest::~FileDigest()
{
    if (provider_)
        CryptReleaseContext(provider_, 0);
}

bool FileDigest::sha256(HANDLE file, BYTE (&digest)[Sha256Size], const volatile LONG* abandoned)
{
    HCRYPTHASH hash;
    if (!provider_ || !CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &hash))
        return false;
    bool hashed = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk_, ChunkSize, &read, nullptr)) {
            hashed = false;
            break;
        }
        // A zero-byte read marks the end of the file, so an empty file still yields the digest of
        // empty input.
        if (read == 0)
            break;
        if ((abandoned && *abandoned) || !CryptHashData(hash, chunk_, read, 0)) {
            hashed = false;
            break;
        }
    }
    DWORD size = Sha256Size;
    hashed = hashed && CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == Sha256Size;
    CryptDestroyHash(hash);
    return hashed;
}
