#pragma once
/* The C interface of the recorder vendor's network SDK (NET_DVR_*) and player
 * library (PlayM4_*) as the video bridge uses it: the records it fills, the
 * callbacks it installs and the constants it passes. Our own declarations,
 * shared by the bridge (which loads the functions by name) and the stand-in
 * libraries of this folder (which export them). */
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define HIK_CALL __stdcall
#else
#define HIK_CALL
#endif

#if defined(HIK_BUILDING_STANDIN)
#if defined(_WIN32)
#define HIK_EXPORT __declspec(dllexport)
#else
#define HIK_EXPORT __attribute__((visibility("default")))
#endif
#else
#define HIK_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Login record of NET_DVR_Login_V40 (416 bytes). */
typedef struct HikLoginInfo {
    char deviceAddress[129]; /* zero-terminated, at most 128 bytes */
    uint8_t reserved0;
    uint16_t port;
    char userName[64];       /* at most 63 bytes */
    char password[64];       /* at most 63 bytes */
    uint8_t reserved1[20];
    uint32_t asyncLogin;     /* 0: the call returns when the login is done */
    uint8_t reserved2[132];
} HikLoginInfo;

/* Device information that the login fills in (344 bytes, not read). */
typedef struct HikDeviceInfo {
    uint8_t bytes[344];
} HikDeviceInfo;

/* Preview record of NET_DVR_RealPlay_V40 (288 bytes). */
typedef struct HikPreviewInfo {
    int32_t channel;
    uint32_t streamType;  /* 0 main stream, 1 sub-stream */
    uint32_t linkMode;    /* 0 TCP */
    uint32_t reserved0;
    void* playWindow;     /* null: data goes to the data callback only */
    uint32_t blocking;
    uint8_t reserved1[37];
    uint8_t protocolType;
    uint8_t reserved2[222];
} HikPreviewInfo;

/* A recorder wall-clock time. */
typedef struct HikTime {
    uint32_t year, month, day, hour, minute, second;
} HikTime;

/* Playback record of NET_DVR_PlayBackByTime_V40 (168 bytes). */
typedef struct HikPlaybackCond {
    uint32_t size;         /* 168 */
    uint32_t streamIdSize; /* 72: the stream-id sub-record runs from here to byte 75 */
    uint8_t streamId[32];
    uint32_t channel;
    uint8_t reserved0[32];
    HikTime start;
    HikTime end;
    uint32_t reserved1;
    void* playWindow;      /* null */
    uint8_t reserved2[3];
    uint8_t streamType;    /* 0 main stream, 1 sub-stream */
    uint8_t reserved3[28];
} HikPlaybackCond;

/* Time of the picture a player port shows (28 bytes). */
typedef struct HikPlayTime {
    uint32_t year, month, day, hour, minute, second, millisecond;
} HikPlayTime;

/* What the player tells about each decoded picture. */
typedef struct HikFrameInfo {
    int32_t width;
    int32_t height;
    int32_t stamp;     /* milliseconds */
    int32_t type;      /* HIK_FRAME_YV12 for pictures */
    int32_t frameRate; /* frames per second */
    uint32_t frameNumber;
} HikFrameInfo;

#if defined(__cplusplus) && UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(HikLoginInfo) == 416 && offsetof(HikLoginInfo, port) == 130 &&
              offsetof(HikLoginInfo, userName) == 132 && offsetof(HikLoginInfo, password) == 196 &&
              offsetof(HikLoginInfo, asyncLogin) == 280, "login record layout");
static_assert(sizeof(HikPreviewInfo) == 288 && offsetof(HikPreviewInfo, playWindow) == 16 &&
              offsetof(HikPreviewInfo, blocking) == 24 && offsetof(HikPreviewInfo, protocolType) == 65,
              "preview record layout");
static_assert(sizeof(HikPlaybackCond) == 168 && offsetof(HikPlaybackCond, channel) == 40 &&
              offsetof(HikPlaybackCond, start) == 76 && offsetof(HikPlaybackCond, end) == 100 &&
              offsetof(HikPlaybackCond, playWindow) == 128 && offsetof(HikPlaybackCond, streamType) == 139,
              "playback record layout");
static_assert(sizeof(HikPlayTime) == 28, "player time record layout");
#endif

/* Data types handed to the data callback. */
#define HIK_DATA_HEADER 1
#define HIK_DATA_STREAM 2

/* Playback control codes. */
#define HIK_PLAY_START 1
#define HIK_PLAY_PAUSE 3
#define HIK_PLAY_RESUME 4
#define HIK_PLAY_FAST 5

/* Player stream modes, key type and picture type. */
#define HIK_STREAM_REALTIME 0
#define HIK_STREAM_FILE 1
#define HIK_KEY_AES 1
#define HIK_FRAME_YV12 3

/* Error numbers the application tells apart. */
#define HIK_ERR_PASSWORD 1
#define HIK_ERR_CONNECT 7
#define HIK_ERR_USER_LOCKED 153

typedef void(HIK_CALL* HikDataCallback)(int32_t handle, uint32_t dataType, uint8_t* buffer, uint32_t size,
                                         void* user);
typedef void(HIK_CALL* HikDecodeCallback)(int32_t port, char* buffer, int32_t size, HikFrameInfo* info,
                                           void* user, int32_t reserved);

/* Network SDK. Functions returning int32_t give a handle or user id (negative:
 * failed); the others give non-zero for success. */
HIK_EXPORT int HIK_CALL NET_DVR_Init(void);
HIK_EXPORT int HIK_CALL NET_DVR_Cleanup(void);
HIK_EXPORT int HIK_CALL NET_DVR_SetConnectTime(uint32_t waitMs, uint32_t tries);
HIK_EXPORT int HIK_CALL NET_DVR_SetReconnect(uint32_t intervalMs, int enable);
HIK_EXPORT int32_t HIK_CALL NET_DVR_Login_V40(HikLoginInfo* login, HikDeviceInfo* device);
HIK_EXPORT int HIK_CALL NET_DVR_Logout(int32_t userId);
HIK_EXPORT int32_t HIK_CALL NET_DVR_RealPlay_V40(int32_t userId, HikPreviewInfo* preview, HikDataCallback callback,
                                                  void* user);
HIK_EXPORT int HIK_CALL NET_DVR_StopRealPlay(int32_t handle);
HIK_EXPORT int32_t HIK_CALL NET_DVR_PlayBackByTime_V40(int32_t userId, HikPlaybackCond* cond);
HIK_EXPORT int HIK_CALL NET_DVR_StopPlayBack(int32_t handle);
HIK_EXPORT int HIK_CALL NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t code, void* in, uint32_t inLength,
                                                    void* out, uint32_t* outLength);
HIK_EXPORT int HIK_CALL NET_DVR_SetPlayDataCallBack_V40(int32_t handle, HikDataCallback callback, void* user);
/* The calling thread's last error: the text (may be null) and its number. */
HIK_EXPORT char* HIK_CALL NET_DVR_GetErrorMsg(int32_t* errorNumber);

/* Player library. All give non-zero for success. */
HIK_EXPORT int HIK_CALL PlayM4_GetPort(int32_t* port);
HIK_EXPORT int HIK_CALL PlayM4_FreePort(int32_t port);
HIK_EXPORT int HIK_CALL PlayM4_SetStreamOpenMode(int32_t port, uint32_t mode);
HIK_EXPORT int HIK_CALL PlayM4_OpenStream(int32_t port, uint8_t* header, uint32_t headerSize, uint32_t bufferSize);
HIK_EXPORT int HIK_CALL PlayM4_CloseStream(int32_t port);
HIK_EXPORT int HIK_CALL PlayM4_InputData(int32_t port, uint8_t* buffer, uint32_t size);
HIK_EXPORT int HIK_CALL PlayM4_SetDecCallBackMend(int32_t port, HikDecodeCallback callback, void* user);
/* The player reads `keyLength` bytes at `key`. */
HIK_EXPORT int HIK_CALL PlayM4_SetSecretKey(int32_t port, int32_t keyType, char* key, int32_t keyLength);
HIK_EXPORT int HIK_CALL PlayM4_Play(int32_t port, void* window);
HIK_EXPORT int HIK_CALL PlayM4_Stop(int32_t port);
HIK_EXPORT int HIK_CALL PlayM4_Pause(int32_t port, uint32_t pause);
HIK_EXPORT int HIK_CALL PlayM4_Fast(int32_t port);
HIK_EXPORT int HIK_CALL PlayM4_GetSystemTime(int32_t port, HikPlayTime* time);

#ifdef __cplusplus
}
#endif
