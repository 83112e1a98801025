#pragma once

/*
 * The C interface of the index picker libraries that the program loads from
 * its library folder (utQVLinkDll). Texts go both ways as UTF-8, zero-ended.
 *
 * Both libraries export
 *   SetAppHandle          the program's window in front (a WId, 0 for none):
 *                         the library's windows are owned by it; answers the
 *                         handle set before.
 *   SetConnectionString   the connection string of the index database; the
 *                         program calls it before every pick.
 * the person index library (MNILib) exports
 *   MasterNameIndex_Linked            key, user name, description, result
 * and the business index library (MBILib)
 *   MasterBusinessIndex_LinkedByType  key, user name, description, type key, result.
 *
 * A picker writes the chosen record's key into `result` as zero-ended text of
 * at most QV_LINK_RESULT_SIZE bytes with the zero, and an empty text when
 * nothing was chosen. The program hands a larger buffer, zero-filled, and
 * reads it up to the first zero.
 */

#include <stdint.h>

#define QV_LINK_RESULT_SIZE 25

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t (*TQvSetAppHandleProc)(uintptr_t windowHandle);
typedef void (*TQvSetConnectionStringProc)(const char *connectionString);
typedef void (*TQvMasterNameIndexLinkedProc)(const char *key, const char *userName, const char *description,
                                              char *result);
typedef void (*TQvMasterBusinessIndexLinkedByTypeProc)(const char *key, const char *userName, const char *description,
                                                       const char *typeKey, char *result);

#ifdef __cplusplus
}
#endif
