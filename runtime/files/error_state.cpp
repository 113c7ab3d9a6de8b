// The error state of the last file operation, kept per procedure thread.

#include "runtime/files/keyed_file.h"
#include "runtime/threads/threads.h"

namespace rt {

// Declared ahead of its definition because InitialError's constructor calls it.
std::string errorTextFor(int code);

namespace {
// A thread that has done nothing yet has no error: code 0, with its text.
struct InitialError : ErrorState {
    InitialError() { text = errorTextFor(error::NONE); }
};
PerThread<InitialError> lastError;
} // namespace

std::string errorTextFor(int code)
{
    switch (code) {
    case error::NONE:
        return "Kein Fehler";
    case error::FILE_NOT_FOUND:
        return "Datei nicht gefunden";
    case error::ACCESS_DENIED:
        return "Zugriff verweigert";
    case error::RECORD_NOT_AVAILABLE:
        return "Satz nicht verfügbar";
    case error::RECORD_NOT_FOUND:
        return "Satz nicht gefunden";
    case error::FILE_NOT_OPEN:
        return "Datei nicht geöffnet";
    case error::INVALID_KEY_FILE:
        return "Schlüssel defekt";
    case error::INVALID_FILE:
        return "Keine gültige Datei";
    case error::ALREADY_OPEN:
        return "Datei bereits geöffnet";
    case error::TRANSACTION:
        return "Transaktionsfehler";
    case error::DRIVER_ERROR:
        return "Fehler des Dateitreibers";
    // A code without a text of its own gets a general one, so errorText() is not left empty.
    default:
        return "Unbekannter Fehler";
    }
}

int errorCode()
{
    return lastError->code;
}

std::string errorText()
{
    return lastError->text;
}

std::string driverErrorText()
{
    return lastError->driverText;
}

std::string driverErrorCode()
{
    return lastError->driverCode;
}

ErrorState errorState()
{
    // Returns a copy, which later errors do not change; a caller can hold it across further file
    // operations and hand it to restoreErrorState afterwards.
    return *lastError;
}

void restoreErrorState(const ErrorState& state)
{
    // Assigned through the base because InitialError cannot be assigned from a plain ErrorState.
    static_cast<ErrorState&>(*lastError) = state;
}

} // namespace rt

namespace rt {

void setError(int code, std::string driverText, std::string driverCode)
{
    ErrorState& state = *lastError;
    // Success after success, as every read of a run ends: nothing to change.
    static const std::string success = errorTextFor(error::NONE);
    if (code == error::NONE && state.code == error::NONE && driverText.empty() && driverCode.empty() &&
        state.driverText.empty() && state.driverCode.empty() && state.text == success)
        return;
    state = {code, errorTextFor(code), std::move(driverText), std::move(driverCode)};
}

} // namespace rt
