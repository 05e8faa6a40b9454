// The release of the front end's files before the program exits.
#pragma once

void frontend_release();
