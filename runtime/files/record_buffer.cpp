/*
 * Empties a record buffer through its own fields.
 */
#include "runtime/files/keyed_file.h"

namespace rt {

// The thread's current record and key sequence stay.
void RecordBuffer::clear()
{
    for (int index = 0; index < fieldCount(); ++index)
        field(index).clear();
}

} // namespace rt
