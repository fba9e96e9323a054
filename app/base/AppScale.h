#pragma once

// Written once by the launch handler: visible width ÷ design width and visible height ÷
// design height. With the cover-without-borders fit one of them is 1 and the other at most 1.
// Read by the scene base's photo controls.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;
