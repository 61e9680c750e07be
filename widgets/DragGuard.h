#ifndef ZUV_WIDGETS_DRAGGUARD_H
#define ZUV_WIDGETS_DRAGGUARD_H

class QAbstractAnimation;

// dragBlocked is one flag shared by every panel slide and title pop, and
// each of them clears it when it ends. Two of them at once (the titles
// popping while a panel slides) would let the first to end allow dragging
// while the other still moves its window, which a drag would then leave
// behind. The animations that block dragging are therefore held here while
// they run, and an end clears the flag only once none of them runs.
class DragGuard
{
public:
    // Counts `animation` as blocking from each start until it stops or is
    // destroyed (a panel may be destroyed with its slide mid-way).
    static void holdWhileRunning(QAbstractAnimation *animation);
    // dragBlocked = false, unless a held animation still runs.
    static void allowWhenIdle();
    static bool animationRunning();
};

#endif
