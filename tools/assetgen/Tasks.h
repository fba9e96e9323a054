#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Pack.h"

namespace assetgen {

// One independent piece of the pack. Tasks never share output files, so they can run on any
// thread in any order and still give the same bytes.
struct Task {
    std::string name;
    double weight = 1.0;  // rough cost, heavier tasks are started first
    bool visual = true;   // draws pictures (the contact sheet runs only these)
    std::function<void(Pack&)> run;
};
using Tasks = std::vector<Task>;

// The asset families, one registration function each.
void addLayoutTasks(Tasks& tasks);
void addInfoDialogTasks(Tasks& tasks);
void addDogTasks(Tasks& tasks);
void addPropSkeletonTasks(Tasks& tasks);
void addSceneSkeletonTasks(Tasks& tasks);
void addItemTasks(Tasks& tasks);
void addWardrobeTasks(Tasks& tasks);
void addToolPictureTasks(Tasks& tasks);
void addUiPictureTasks(Tasks& tasks);
void addBackgroundTasks(Tasks& tasks);
void addGameUiTasks(Tasks& tasks);
void addCleanPictureTasks(Tasks& tasks);
void addParticleTasks(Tasks& tasks);
void addSoundTasks(Tasks& tasks);
void addFontTasks(Tasks& tasks);
void addModelTasks(Tasks& tasks);

Tasks allTasks();
// Runs the tasks on up to `threads` threads.
void runTasks(const Tasks& tasks, Pack& pack, unsigned threads);

// Draws every picture of `pack` (which must have kept thumbnails) and every pet skin on one
// sheet, `width` pixels wide, written scaled by `scale` (at most 1). Returns false when the
// file cannot be written.
bool writeContactSheet(const Pack& pack, const std::string& file, int width, double scale);

}  // namespace assetgen
