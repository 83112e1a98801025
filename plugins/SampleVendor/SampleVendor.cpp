// libSampleVendor.so: a commissary vendor library of our own. Each call adds
// one line for the inmate to "inmates.csv" in the vendor's folder: the
// values in the order they arrive, quoted, separated by commas. The folder
// must exist; the library makes none and writes nowhere else.

#include "booking/qvCommissaryVendorAbi.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string quoted(const char *value)
{
    std::string out = "\"";
    for (const char *c = value ? value : ""; *c; ++c) {
        if (*c == '"') out += '"';
        // A line per inmate: line breaks inside a value become blanks.
        out += (*c == '\n' || *c == '\r') ? ' ' : *c;
    }
    return out + '"';
}

bool isFolder(const std::string &path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

EXPORT void GenerateVendorTextFile(const char *filePath, const char *key, const char *personNumber, const char *lastName,
                                   const char *firstName, const char *middleName, const char *facility, const char *bed,
                                   const char *sex, const char *race, const char *eyes, const char *hair, const char *height,
                                   const char *weight, const char *address, const char *city, const char *state,
                                   const char *zip, const char *phone, const char *socialSecurityNumber, int cellKey,
                                   const char *dateOfBirth, const char *bookingDate, const char *bookingTime,
                                   const char *releaseDate, const char *releaseTime, int federal, int trusty,
                                   int triggeredByCheckOut)
{
    const std::string folder = filePath ? filePath : "";
    if (!isFolder(folder)) return;
    const std::string file = folder + (folder.back() == '/' ? "" : "/") + "inmates.csv";

    std::string line;
    for (const char *text : {key, personNumber, lastName, firstName, middleName, facility, bed, sex, race, eyes, hair, height,
                             weight, address, city, state, zip, phone, socialSecurityNumber})
        line += quoted(text) + ',';
    line += std::to_string(cellKey) + ',';
    for (const char *text : {dateOfBirth, bookingDate, bookingTime, releaseDate, releaseTime}) line += quoted(text) + ',';
    line += std::to_string(federal ? 1 : 0) + ',' + std::to_string(trusty ? 1 : 0) + ',' +
            std::to_string(triggeredByCheckOut ? 1 : 0) + '\n';

    if (FILE *out = std::fopen(file.c_str(), "a")) {
        std::fputs(line.c_str(), out);
        std::fclose(out);
    }
}
