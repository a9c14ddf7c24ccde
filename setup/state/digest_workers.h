// Files hashed on worker threads, one per processor up to four: under a slow
// SHA-256 a large distribution's check was most of a silent install, and the
// files are independent. Results are collected in the order the files were
// handed over, so what the caller reports does not depend on which thread
// finished first.
#pragma once

#include <windows.h>

#include "setup/state/file_digest.h"

class DigestWorkers {
public:
    // Files in flight at most; the caller keeps what belongs to each by slot.
    static constexpr int Slots = 8;

    DigestWorkers();
    // Stops hashing the files handed over and not collected (the caller has
    // stopped at an earlier one), waits for them, then for the threads.
    ~DigestWorkers();
    DigestWorkers(const DigestWorkers&) = delete;
    DigestWorkers& operator=(const DigestWorkers&) = delete;

    // False where Windows offers no SHA-256 provider.
    bool available() const { return own_.available(); }
    bool full() const { return handed_ - collected_ == Slots; }
    bool idle() const { return handed_ == collected_; }

    int nextSlot() const { return handed_ % Slots; }
    // Hashes `file` of `size` bytes (open until it is collected) from its
    // current position to its end. Not when full().
    void hand(HANDLE file, ULONGLONG size);
    // Waits for the oldest file not collected; false when it could not be
    // hashed. `slot` says whose it was. Not when idle(). What a thread could
    // not hash (its own provider may have failed) is tried once more here.
    bool collect(BYTE (&digest)[Sha256Size], int& slot);

private:
    static constexpr int MostThreads = 4;
    // Smaller files are hashed on the caller's thread: handing one over and
    // waking a thread for it costs more than hashing it.
    static constexpr ULONGLONG ThreadedSize = 256 * 1024;
    struct Job {
        HANDLE file = INVALID_HANDLE_VALUE;
        HANDLE done = nullptr;
        bool threaded = false;
        bool hashed = false;
        BYTE digest[Sha256Size];
    };
    static DWORD WINAPI work(void* workers);
    void startThreads();

    Job jobs_[Slots];
    HANDLE queued_ = nullptr;
    HANDLE threads_[MostThreads] = {};
    int threadCount_ = 0;
    bool started_ = false;
    // Jobs handed and collected since the start; a job's slot is its number
    // modulo Slots.
    LONG handed_ = 0;
    LONG collected_ = 0;
    // The slots of the jobs for the threads, in the order handed; no more
    // are in flight than there are slots, so the ring never overtakes itself.
    int queue_[Slots] = {};
    LONG threadJobs_ = 0;
    volatile LONG taken_ = 0;
    volatile LONG stopping_ = 0;
    volatile LONG abandoned_ = 0;
    // Hashes on the caller's thread: small files, and all where no thread
    // could be started.
    FileDigest own_;
};
