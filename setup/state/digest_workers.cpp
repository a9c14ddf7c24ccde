/*
 * Hands files to a ring of eight job slots and gives their SHA-256 digests back in the order they
 * were handed. In hand, small files are hashed at once on the caller's thread; large ones go
 * through queue_ and the queued_ semaphore to worker threads. The threads start only when the
 * first large file arrives. collect waits on a job's done event. The destructor drains every job,
 * then sets stopping_ and releases one semaphore token per thread.
 */
#include "setup/state/digest_workers.h"

DigestWorkers::DigestWorkers()
{
    for (Job& job : jobs_)
        job.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Room for a token per job in flight and then one per thread to end it.
    queued_ = CreateSemaphoreA(nullptr, 0, Slots + MostThreads, nullptr);
}

// Once the first large file comes: most distributions have none.
void DigestWorkers::startThreads()
{
    started_ = true;
    // If any event or the semaphore could not be made, no thread starts and every file is hashed
    // on the caller's thread; started_ stays true, so this is not tried again.
    for (const Job& job : jobs_)
        if (!job.done || !queued_)
            return;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    int wanted = system.dwNumberOfProcessors < MostThreads ? static_cast<int>(system.dwNumberOfProcessors) : MostThreads;
    while (threadCount_ < wanted) {
        HANDLE thread = CreateThread(nullptr, 0, work, this, 0, nullptr);
        if (!thread)
            break;
        threads_[threadCount_++] = thread;
    }
}

DigestWorkers::~DigestWorkers()
{
    BYTE digest[Sha256Size];
    int slot;
    // abandoned_ is passed to each thread's sha256 and also stops collect's second attempt.
    if (!idle())
        InterlockedExchange(&abandoned_, 1);
    while (!idle())
        collect(digest, slot);
    // Every job is done, so every token left is a thread's signal to end.
    InterlockedExchange(&stopping_, 1);
    if (threadCount_ > 0) {
        ReleaseSemaphore(queued_, threadCount_, nullptr);
        WaitForMultipleObjects(threadCount_, threads_, TRUE, INFINITE);
    }
    for (int i = 0; i < threadCount_; ++i)
        CloseHandle(threads_[i]);
    for (Job& job : jobs_)
        if (job.done)
            CloseHandle(job.done);
    if (queued_)
        CloseHandle(queued_);
}

DWORD WINAPI DigestWorkers::work(void* workers)
{
    DigestWorkers& self = *static_cast<DigestWorkers*>(workers);
    // Each thread its own provider and chunk.
    FileDigest digest;
    for (;;) {
        WaitForSingleObject(self.queued_, INFINITE);
        if (self.stopping_)
            return 0;
        // InterlockedIncrement gives each waking thread its own index into queue_, so no two
        // threads take the same job.
        Job& job = self.jobs_[self.queue_[(InterlockedIncrement(&self.taken_) - 1) % Slots]];
        job.hashed = digest.available() && digest.sha256(job.file, job.digest, &self.abandoned_);
        SetEvent(job.done);
    }
}

void DigestWorkers::hand(HANDLE file, ULONGLONG size)
{
    int slot = handed_++ % Slots;
    Job& job = jobs_[slot];
    job.file = file;
    job.hashed = false;
    if (size >= ThreadedSize && !started_)
        startThreads();
    job.threaded = threadCount_ > 0 && size >= ThreadedSize;
    if (job.threaded) {
        ResetEvent(job.done);
        queue_[threadJobs_++ % Slots] = slot;
        ReleaseSemaphore(queued_, 1, nullptr);
        return;
    }
    // Done before it is collected: no event to pass.
    job.hashed = own_.available() && own_.sha256(file, job.digest);
}

bool DigestWorkers::collect(BYTE (&digest)[Sha256Size], int& slot)
{
    slot = collected_++ % Slots;
    Job& job = jobs_[slot];
    if (job.threaded)
        WaitForSingleObject(job.done, INFINITE);
    // The retry on the caller's thread rewinds to offset 0 first; if the rewind fails, the job
    // stays unhashed.
    if (!job.hashed && job.threaded && !abandoned_ && SetFilePointer(job.file, 0, nullptr, FILE_BEGIN) == 0)
        job.hashed = own_.available() && own_.sha256(job.file, job.digest);
    for (int i = 0; i < Sha256Size; ++i)
        digest[i] = job.digest[i];
    return job.hashed;
}
