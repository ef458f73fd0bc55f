// demobases FOLDER: writes the demonstration bases into FOLDER (made when missing), their twelve
// months ending today.
#include <cstdio>

#include "platform/files.h"
#include "tools/demobases/demobases.h"

// Exit code 2 is for wrong usage and 1 for a failure while writing.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demobases FOLDER\n");
        return 2;
    }
    // The trailing delimiter lets each household's FileName be appended straight to the folder.
    const AnsiString folder = IncludeTrailingPathDelimiter(argv[1]);
    if (!DirectoryExists(folder) && !CreateDir(folder)) {
        std::fprintf(stderr, "demobases: cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    // Stops at the first base that fails; any bases already written stay in the folder.
    for (const demobases::THouseholdTexts& household : demobases::Households()) {
        // Date() is read again for each household.
        if (!demobases::WriteDemoBase(folder + household.FileName, household, Date())) {
            std::fprintf(stderr, "demobases: cannot write %s%s\n", folder.c_str(), household.FileName);
            return 1;
        }
    }
    return 0;
}
