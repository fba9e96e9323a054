#include "Tasks.h"
namespace assetgen {
void addLayoutTasks(Tasks&) {}
void addPropSkeletonTasks(Tasks&) {}
void addSceneSkeletonTasks(Tasks&) {}
void addUiPictureTasks(Tasks&) {}
void addBackgroundTasks(Tasks&) {}
void addCleanPictureTasks(Tasks&) {}
void addParticleTasks(Tasks&) {}
void addSoundTasks(Tasks&) {}
void addFontTasks(Tasks&) {}
}
