#include "setup/install/install_transaction.h"

#include "suite/run/run_log.h"
#include "suite/system/pending_operations.h"

InstallTransaction::InstallTransaction(const PathBuffer& installDir, bool folderMade) : installDir_(installDir)
{
    journal_.folderMade = folderMade;
}

bool InstallTransaction::begin()
{
    PlanSuiteFiles(installDir_, journal_);
    journal_.phase = JournalPhase::Staging;
    return journal_.write(installDir_.c_str());
}

CopyResult InstallTransaction::stage()
{
    return StageSuiteFiles(installDir_, journal_);
}

CopyResult InstallTransaction::commit()
{
    TakeEntryVersion(earlierVersion_);
    committing_ = true;
    journal_.phase = JournalPhase::Commit;
    CopyResult result;
    if (!journal_.write(installDir_.c_str()))
        return result;
    commitStarted_ = true;
    // An earlier uninstall's deletions at the next restart would take the new
    // files, and an earlier setup's replacements would put older ones back.
    ClearPendingOperations(installDir_.c_str(), PendingKinds::DeletionsAndReplacements);
    return CommitSuiteFiles(installDir_, journal_, placed_);
}

bool InstallTransaction::record(const InstallRecord& earlier)
{
    return RecordSuiteFiles(installDir_, earlier);
}

bool InstallTransaction::rollBack()
{
    // A file in use that was to be replaced at the next restart stays as it
    // is; before the commit, what is listed for the restart is not this run's.
    if (committing_)
        ClearPendingOperations(installDir_.c_str(), PendingKinds::Replacements);
    int kept = RollBackFiles(installDir_.c_str(), journal_, placed_);
    if (committing_)
        RestoreEntryVersion(earlierVersion_);
    FinishJournal(installDir_.c_str(), journal_, kept ? JournalEnd::KeepingBackups : JournalEnd::RolledBack);
    return kept == 0;
}

void InstallTransaction::finish()
{
    RemoveDeselectedFiles(installDir_);
    FinishJournal(installDir_.c_str(), journal_, JournalEnd::Committed);
}
