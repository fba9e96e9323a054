/*
 * Registers nothing: these four functions leave the task list unchanged.
 */
#include "Tasks.h"
namespace assetgen {
void addPropSkeletonTasks(Tasks&) {}
void addSceneSkeletonTasks(Tasks&) {}
void addSoundTasks(Tasks&) {}
void addFontTasks(Tasks&) {}
}
