// adressen-tool copy: moves an office's addresses from one address file to
// another, from a file on disk to a server or back, all in one transaction
// of the target: a copy that fails part-way leaves the target as it was.
// The addresses go over in batches, a COPY each on a server, and the
// batches in hand (the one read, the one the target takes in meanwhile)
// are all the copy holds of them.

#include "tools/adressen-tool/command.h"

#include "data/adr.h"
#include "exchange/transfer.h"
#include "runtime/files/keyed_file.h"
#include "runtime/text/counted.h"

#include <iostream>
#include <string>
#include <vector>

namespace tool {

using data::ADR;

namespace {

// What one batch of the copy holds: addresses read, added together. A
// server's COPY costs a little of its own each time: ten thousand make it
// small beside their rows, in about a megabyte.
constexpr size_t BATCH = 10000;

std::vector<std::string> fieldsOf(const rt::FileDeclaration& file)
{
    rt::RecordBuffer& buffer = file.recordBuffer();
    std::vector<std::string> fields;
    for (int index = 0; index < buffer.fieldCount(); ++index)
        fields.push_back(buffer.field(index).clip());
    return fields;
}

void closeBoth(const data::AdrFile& target)
{
    rt::closeFile(ADR);
    rt::closeFile(target);
}

// Ends a copy that failed for `reason`: its transaction rolled back, both
// files closed.
[[noreturn]] void failedFor(const data::AdrFile& target, const std::string& what, const std::string& reason)
{
    rt::rollbackTransaction(target);
    closeBoth(target);
    throw Failure{FILE_ERROR, what + ": " + reason + ". Nothing was copied."};
}

// The same where the reason is the error of the operation that failed.
[[noreturn]] void failed(const data::AdrFile& target, const std::string& what)
{
    failedFor(target, what, errorDescription());
}

} // namespace

int copyAddresses(const Command& command)
{
    if (!command.from || !command.to || !command.arguments.empty() || command.file)
        throw Failure{BAD_INPUT, "copy needs --from PLACE and --to PLACE (an address file, its folder or a server)."};
    data::AdrFile target;
    useAddressFile(command.from, ADR, "--from");
    useAddressFile(command.to, target, "--to");
    if (where(ADR) == where(target))
        throw Failure{BAD_INPUT, "--from and --to name the same address file " + where(ADR) + "."};
    openAddressFile(ADR, false, false);
    try {
        openAddressFile(target, true, true);
    } catch (const Failure&) {
        rt::closeFile(ADR);
        throw;
    }
    rt::beginTransaction(target);
    if (rt::errorCode() != rt::error::NONE) {
        const std::string reason = errorDescription();
        closeBoth(target);
        throw Failure{FILE_ERROR, "The address file " + where(target) + " cannot be written: " + reason + "."};
    }
    // Counted inside the transaction, which keeps other workstations'
    // writes out until it ends: what another copy committed just before
    // is what this one finds.
    const long there = rt::recordCount(target);
    if (rt::errorCode() != rt::error::NONE)
        failed(target, "The addresses of " + where(target) + " cannot be counted");
    if (there > 0 && !command.replace) {
        rt::rollbackTransaction(target);
        closeBoth(target);
        throw Failure{BAD_INPUT, where(target) + " holds " + rt::counted(there, "address", "addresses") +
                                     " already; --replace replaces them. Nothing was copied."};
    }
    if (there > 0) {
        rt::deleteAllRecords(target);
        if (rt::errorCode() != rt::error::NONE)
            failed(target, "The addresses of " + where(target) + " cannot be replaced");
    }
    long copied = 0;
    std::vector<std::vector<std::string>> batch;
    // A full batch is sent without waiting for the target, which takes it
    // in while the next is read; the last one is added, which waits for
    // the target's answer to every batch.
    const auto addBatch = [&](bool last) {
        if (last)
            rt::addRecords(target, batch);
        else
            rt::sendRecords(target, batch);
        if (rt::errorCode() != rt::error::NONE)
            failed(target, "The addresses cannot be added to " + where(target));
        batch.clear();
    };
    for (rt::setToStart(ADR.KEY_NAME);; ++copied) {
        rt::readNext(ADR);
        if (rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE)
            break;
        if (rt::errorCode() != rt::error::NONE)
            failed(target, "The addresses of " + where(ADR) + " cannot be read");
        batch.push_back(fieldsOf(ADR));
        if (batch.size() == BATCH)
            addBatch(false);
    }
    addBatch(true);
    // What the target holds now is what was read, before it is committed.
    const long held = rt::recordCount(target);
    if (rt::errorCode() != rt::error::NONE)
        failed(target, "The addresses of " + where(target) + " cannot be counted");
    if (held != copied)
        failedFor(target, where(target) + " would hold " + std::to_string(held) + " addresses, not the " +
                              std::to_string(copied) + " read",
                  "another program has added or deleted addresses there meanwhile");
    rt::commitTransaction(target);
    if (rt::errorCode() != rt::error::NONE)
        failed(target, "The copy into " + where(target) + " cannot be committed");
    const std::string from = where(ADR);
    const std::string to = where(target);
    closeBoth(target);
    std::cout << rt::counted(copied, "address", "addresses") << " copied from " << from << " to " << to
              << (there > 0 ? ", in place of " + rt::counted(there, "address", "addresses") : std::string())
              << "." << std::endl;
    return DONE;
}

} // namespace tool
