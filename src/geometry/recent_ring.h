#pragma once
// The ring of the eight polygon vertices the mesh builder added last: a new
// polygon vertex is first compared with them, and a build inherits the ring of
// the build before it on its thread. Builds done apart (on a worker, in place
// of builds that would inherit the ring) note what they would have needed of
// the ring they did not inherit, so that the caller can tell whether they give
// what they would have given in place.

struct ZRecentRing
{
    int entries[8] = {};
    int position = 0;
};

// The calling thread's ring.
ZRecentRing GetRecentRing();
void SetRecentRing(const ZRecentRing& ring);

struct ZApartTrace
{
    bool active = false;
    int appended = 0;        // vertices added to the ring
    int last[8] = {};        // the last of them, the j-th at j % 8
    int foreignReach = 0;    // highest vertex count of a look-up while inherited slots remained
    bool ambiguous = false;  // a look-up matched two slots
};

// Starts a build apart on the calling thread: its ring starts empty.
void BeginApartBuild();
ZApartTrace EndApartBuild();
// Whether a build done apart gave what it would have given after ring; if so,
// ring becomes the ring that build leaves.
bool FollowsRing(const ZApartTrace& trace, ZRecentRing& ring);
