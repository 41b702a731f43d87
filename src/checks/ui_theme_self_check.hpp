#pragma once
// The stand-alone style check: prints "UI_VISUAL_CONTRACT_REPORT=" and the JSON report (or
// "UI_VISUAL_CONTRACT_INVALID_THEME" when the font does not load) and returns the exit code,
// 0 when no check failed. After 10 seconds a watchdog prints "UI_VISUAL_CONTRACT_ABORTED"
// and ends the process with 1.
int run_style_self_check();
