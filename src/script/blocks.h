// Screen-script commands that work on the picture: image blocks, wipes and video pages.
#pragma once

namespace kelpy {

void BlockCommand(char sub_letter);  // 'KC', 'KV', 'KF', 'KA', 'KZ' (FieldCursor at 3)
void AnimateBlock();
void ScaleBlock();
void WipeScreen(char sub_letter);  // the 'w' family (FieldCursor at 3)
// The sub-letters WipeScreen carries out; any other makes a 'w' line do nothing.
bool NamesWipe(char sub_letter);
void PageCommand();  // 'x'

}  // namespace kelpy
