// The file tests run on the file on disk: nothing to choose.

#include "file_fixture.h"

namespace files_test {

void useTestEngine(std::initializer_list<const rt::FileDeclaration*>) {}

} // namespace files_test
