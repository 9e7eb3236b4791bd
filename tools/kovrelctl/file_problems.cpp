/*
 * Turns each profiles::FileProblem value into a clause about the file, which is referred to as
 * "it". The switch has a case for every enumerator listed; any other value falls through to a
 * general sentence after the switch.
 */
#include "file_problems.h"

namespace kovrel::kovrelctl {

// Problems about the file's place or access point to the path or permissions. Problems about its
// content all begin with "wrong file format".
std::string DescribeFileProblem(profiles::FileProblem problem) {
    using profiles::FileProblem;
    switch (problem) {
    case FileProblem::None:
        return "it reads cleanly";
    case FileProblem::Missing:
        return "there is no such file; check the path";
    case FileProblem::CannotOpen:
        return "it cannot be opened; check that it is a file you may read";
    case FileProblem::TooSmall:
        return "wrong file format: it is smaller than a configuration file (32832 bytes)";
    case FileProblem::TooLarge:
        return "wrong file format: it is 4 GiB or larger";
    case FileProblem::NoMemory:
        return "there was not enough memory to read it";
    case FileProblem::BadHeader:
        return "wrong file format: its header is not a configuration file's (marks, sizes or "
               "checksum)";
    case FileProblem::Truncated:
        return "wrong file format: it is shorter than its header says";
    case FileProblem::TooManyMacros:
        return "wrong file format: more than 100 macros, or a macro of more than 2000 actions";
    case FileProblem::BadText:
        return "wrong file format: a text lies outside its text area";
    case FileProblem::TextsTooLarge:
        return "wrong file format: its texts add up to more than its text area";
    }
    // Reached only for a value that is none of the listed enumerators, such as one cast from an
    // integer.
    return "it cannot be read";
}

} // namespace kovrel::kovrelctl
