#include "Tasks.h"
namespace assetgen {
void addLayoutTasks(Tasks&) {}
void addPropSkeletonTasks(Tasks&) {}
void addSceneSkeletonTasks(Tasks&) {}
void addSoundTasks(Tasks&) {}
void addFontTasks(Tasks&) {}
}
