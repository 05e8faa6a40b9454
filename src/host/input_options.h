// The input device options: the hotrod presets, mouse and joystick input, and the steady-key filter.
#pragma once

struct rc_entry;

struct InputOptions {
    int hotrod = 0;
    int hotrodse = 0;
    int mouse = 0;
    int joystick = 0;
    int steadykey = 0;
};
InputOptions& input_options();
extern rc_entry input_option_table[];
