#pragma once
// The account kind sent to the servers with the login and create-role messages.
#include <cstdint>

enum PlatformType : int32_t {
  PLATFORMTYPE_UNKNOWN = 0,
  PLATFORMTYPE_DESIGNER = 1,
  PLATFORMTYPE_QX_APPSTORE = 2,
  PLATFORMTYPE_QX_IOS = 3,
  PLATFORMTYPE_QX_ANDROID = 4,
  PLATFORMTYPE_FACEBOOK = 5,
  PLATFORMTYPE_GOOGLEPLAY = 6,
  PLATFORMTYPE_QX_WSA = 30,
};
