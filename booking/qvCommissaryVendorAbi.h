#pragma once

/*
 * The C interface of the commissary vendor libraries that the booking side
 * loads from the library folder to write a vendor's inmate file.
 *
 * A vendor library exports
 *   GenerateVendorTextFile   called once per vendor and booking whenever the
 *                            inmate's identity, housing, booking or release
 *                            dates or federal or trusty flags change.
 *
 * Texts are UTF-8, zero-ended, never null (empty for no value). Date-times
 * are texts "YYYY-MM-DDTHH:MM:SS", empty when the booking has none; a time
 * of day alone (booking and release times) stands on 1899-12-30. Booleans
 * are 0 or 1. The library owns none of the pointers: it copies what it
 * keeps before it returns. The program reads nothing back.
 */

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TQvGenerateVendorTextFileProc)(
    const char *filePath,       /* the vendor's folder (CFGVENDOR.FILEPATH) */
    const char *key,            /* person number or booking number, by the Commissary setting */
    const char *personNumber, const char *lastName, const char *firstName, const char *middleName,
    const char *facility, const char *bed, const char *sex, const char *race, const char *eyes, const char *hair,
    const char *height, const char *weight, const char *address, const char *city, const char *state, const char *zip,
    const char *phone, const char *socialSecurityNumber, int cellKey, const char *dateOfBirth, const char *bookingDate,
    const char *bookingTime, const char *releaseDate, const char *releaseTime, int federal, int trusty,
    int triggeredByCheckOut);

#ifdef __cplusplus
}
#endif
