#ifndef ZUV_WIDGETS_ANIMATIONKIND_H
#define ZUV_WIDGETS_ANIMATIONKIND_H

// The ways in which an AnimationProperty animates its targets.
enum class AnimationKind {
    MoveRight = 0,     // x grows by the end value
    MoveDown = 1,      // y grows by the end value
    Height = 2,        // height to the end value
    Width = 3,         // width to the end value
    Size = 4,          // size to (params[0], params[1])
    RotatePicture = 5, // a label's picture turns
    GradientBlend = 6, // a gradient over a label's picture blends into its end pair (12 colour parameters)
    ColourSteps = 7,   // colour through RGB triples (at least 6 parameters)
    GradientSweep = 8, // a gradient's end pair sweeps across a label's picture (12 colour parameters)
    Opacity = 9,
};

#endif
