// The movie feature's question to the phone about its location service.
#pragma once

namespace nvx {

class GeneralUtil {
 public:
  // Whether this application may locate the phone: not when the user denied it access (a service
  // never asked counts as on).
  static bool isLocationEnabled();
};

}  // namespace nvx
