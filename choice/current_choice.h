#pragma once
// The choice of addresses that every run prints from now on: all of them
// until the user (or the batch program's command line) chooses others.
// A run takes it on its own procedure thread before its first read:
//
//   const long total = choice::takeForThisThread(); // the thermometer's 100 %
//   rt::setToStart(ADR.KEY_NAME);                    // reads give the chosen only

#include "choice/address_choice.h"
#include "runtime/files/keyed_file.h"

#include <string>

namespace choice {

const AddressChoice& current();
void choose(AddressChoice chosen);

// The conditions that the file services apply to the name key's sequence.
rt::RecordChoice recordChoiceOf(const AddressChoice& chosen);

// Makes the calling thread's reads in the name key give the addresses of
// the current choice only (or of the one given); how many they are,
// counted by the file.
long takeForThisThread();
long takeForThisThread(const AddressChoice& chosen);
// How many addresses a choice holds, counted on the calling thread's reads;
// the reads themselves go on over every address.
long countOf(const AddressChoice& chosen);
// What a run's summary says of the choice: "214 addresses of PLZ
// 80000–81999"; empty for all addresses.
std::string chosenAddresses(long count);

// At the end of the run: the thread's reads give every address again.
void releaseForThisThread();

} // namespace choice
