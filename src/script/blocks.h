// Screen-script commands that work on the picture: image blocks, wipes and video pages.
#pragma once

#include "script/syntax.h"

namespace kelpy {

// Given their number fields as the command table reads them.
void BlockCommand(char sub_letter, const NumberFields& f);  // 'KC', 'KV', 'KF', 'KA', 'KZ'
void AnimateBlock(const NumberFields& f);
void ScaleBlock(const NumberFields& f);
void WipeScreen(char sub_letter, const NumberFields& f);  // the 'w' family
void PageCommand();                                       // 'x'

}  // namespace kelpy
