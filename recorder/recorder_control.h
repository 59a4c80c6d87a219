/* Test controls of the recorder stand-in, exported by its SDK library next to
 * the vendor's functions. Tests configure the simulated recorders, read the log
 * of every vendor call and a few counters. The returned texts stay valid until
 * the calling thread's next call of the same function. */
#pragma once
#include "recorder/hik_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the configuration (JSON, see recorder/README.md). 1: taken; 0: the
 * old one stays and HikSim_ConfigError tells why. */
HIK_EXPORT int HikSim_Configure(const char* json);
HIK_EXPORT const char* HikSim_ConfigError(void);
/* The calls since the last clear, as a JSON array of objects with "fn". */
HIK_EXPORT const char* HikSim_Log(void);
HIK_EXPORT void HikSim_ClearLog(void);
/* Counters as a JSON object: "dataCallbacks", "decodeCallbacks", "inputRefused",
 * "undecodable", "threads" (stand-in threads running now). */
HIK_EXPORT const char* HikSim_Stats(void);

#ifdef __cplusplus
}
#endif
