// The pictures the simulator shows the camera: a text drawn as a QR code, black on white.
#pragma once
#include <string>

#include "platform/media/Camera.h"

namespace nvx::sim {

// A 230 x 230 frame of the text's QR code; an error when the text cannot be drawn.
platform::Result<platform::media::CameraFrame> codePicture(const std::string& text);

}  // namespace nvx::sim
