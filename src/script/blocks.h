// Screen-script commands that work on the picture: image blocks, wipes and video pages.
#pragma once

namespace kelpy {

void BlockCommand(char sub_letter);  // 'KC', 'KV', 'KF', 'KA', 'KZ' (FieldCursor at 3)
void AnimateBlock();
void ScaleBlock();
void WipeScreen(char sub_letter);  // the 'w' family (FieldCursor at 3)
void PageCommand();                // 'x'

}  // namespace kelpy
