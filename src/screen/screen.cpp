// The screen's program-side state: the remembered video mode and its restoration at the end.
#include "screen/screen.h"

namespace lisp {

std::int16_t current_video_mode = 2;

void restore_text_mode() {
  if (current_video_mode != 2) current_video_mode = 2;
}

}  // namespace lisp
