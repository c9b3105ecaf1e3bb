#pragma once
// kx7000Lib: the board library of the control processor. It drives the
// crosspoint bus (take banks executed in the vertical interval), the video sync
// and video time, the timecode reader, the board's redundancy with its control
// hooks, the front panel (buttons, diagnostic display, LED), the alarm and the
// hardware watchdog.
//
// Operations that need the library assert it is initialised. Failures store
// the board error number in errno and return -1. Routines registered on the
// sync service list and the redundancy hooks run as interrupt code and must
// not block.

#include <cstdint>
#include <vector>

#include "RouterControl/host/kernel/semLib.h"

namespace bsp {

using BoardRoutine = void (*)(long arg);
using ButtonRoutine = void (*)(int state);

// Crosspoint take element: word 0 control and status flags, words 1-3 the
// crosspoint (output, level, input).
struct XptTakeElement {
  std::uint16_t word[4];
};
inline constexpr int kXptBankMaxTakes = 400;
inline constexpr int XPT_STANDBY = 0;
inline constexpr int XPT_ACTIVE = 1;
inline constexpr int NEG_STATUS = 0;
inline constexpr int POS_STATUS = 1;

struct VideoFrameTime {
  std::uint32_t seconds = 0;  // POSIX seconds
  std::uint32_t frame = 0;    // frame within the second
};

struct XptInfo {
  std::uint16_t word[14];  // mode, status mode, total takes, then the eleven bus error counters
};

struct SyncInfo {
  int present = 0;
  std::uint16_t fieldRate = 0;
  std::uint32_t fieldPeriod = 0;
  std::uint32_t missingIntervals = 0;
  std::uint32_t losses = 0;
  int driftUsPerMinute = 0;
  int realMinusVideoMs = 0;
};

struct TimecodeInfo {
  int valid = 0;
  int dropFrame = 0;
  std::uint32_t lostCount = 0;
};

enum SyncStandard { SYNC_NTSC, SYNC_PAL, SYNC_1080I60, SYNC_1080I5994, SYNC_1080I50, SYNC_720P60, SYNC_720P5994 };
inline constexpr int N_SYNC_STANDARDS = 7;
inline constexpr int UNDEF_SYNC = -1;

// Board.
int kx7000Init();
bool kx7000IsBoardPresent();
int kx7000IdGet();
bool kx7000IsIdRegisterValid();
bool kx7000LibReady();

// Crosspoint bus.
int xptInit(rtos::SEM_ID statusSem, int statusMode, int lineDisplacement, int field);
int xptTake(XptTakeElement* list, int n, std::uint16_t tag);
int xptStatus(XptTakeElement* buffer, int* count, std::uint16_t* firstTag, std::uint16_t* lastTag);
// How many times the bus has given its status semaphore so far (it wraps): the take-done
// routine counts each give just before it gives, so a taker that saw the same count before its
// last successful take knows the semaphore is empty without taking it. Read without the
// interrupt lock: a count whose give is still on its way is one whose take fails this time and
// is asked again next time, as a count read before the routine would be.
std::uint32_t xptStatusGives();
// The takes the bank now loading still has room for: 0 once a sync has closed it and until
// its status is read; kXptBankMaxTakes on a standby bus, which loads nothing and says so.
int xptRoom();
int xptIsActive();
int xptInfoGet(XptInfo* info);

// Video sync and time.
int syncInit(int standard, int lineDisplacement, int field);
unsigned syncRateGet();
unsigned syncPeriodGet();
unsigned syncFrameRateGet();
unsigned syncFramePeriodGet();
int syncIsFrameSync();
int syncIsInitialized();
int syncIsSmpteDropFrame();
int syncIsTimecodeValid();
int syncVideoTimeGet(VideoFrameTime* time);
int syncVideoTimeCalibrate();
// The video time, or before the first field calibrates it the video time of the board clock
// as that field will read it (the time its calibration sets): a stamp taken before never comes
// after what the first fields stamp, and frames counted from it agree with the field's.
int syncVideoTimeOrClockGet(VideoFrameTime* time);
int syncAddSvcRoutine(BoardRoutine routine, long arg, int frameOnly);
int syncRemoveSvcRoutine(BoardRoutine routine);
int syncInfoGet(SyncInfo* info);
int syncVideoToRealMsDelta();
// Real time to SMPTE drop-frame video time (29.97 frames a second).
VideoFrameTime syncSmpteVideoTimeMake(std::uint32_t seconds, std::uint32_t nanoseconds);
int syncStandardFromName(const char* name);  // "NTSC", "PAL", ...; -1 when unknown
const char* syncStandardName(int standard);
std::uint32_t timecodeRead();
int timecodeInfoGet(TimecodeInfo* info);

// Redundancy and control hooks.
// The redundancy states kx7000RedundancyState reads: idle, taking control, relinquishing and
// in control of the frame.
inline constexpr int kRedundancyIdle = 0;
inline constexpr int kRedundancyTakeControl = 1;
inline constexpr int kRedundancyRelinquish = 2;
inline constexpr int kRedundancyActive = 3;
int kx7000RedundancyState();
// True when this board is the active board of its frame (it holds the frame's control); every
// part that acts only on the active board asks this.
bool kx7000IsActiveBoard();
int kx7000RedundancyStatus();
bool kx7000ShouldBeActive();
bool kx7000IsMaster();
bool kx7000IsRemoteActive();
// True when the board started while its partner was the frame's last active board: its stored
// table stands until it has the partner's whole. Such a board, like the slave of a frame no
// board has been active in yet, claims no control at start: it waits as the standby for its
// partner, or takes the frame alone once the frame has waited for the partner.
bool kx7000StatusFromPartner();
// True when the board shares its router frame with a partner slot (not a frame of its own).
bool kx7000InFrame();
// Tells the frame that this board has engaged (it runs its routing on its loaded set). Until
// then the board is still starting: should it end or give the frame up (rebooting onto
// downloaded code, say), the frame is not handed to its partner but waits for the board a
// start gives it to, so that the roles of a pair started together do not follow the order in
// which the two reboot.
void kx7000FrameEngaged();
// Tells the board that its stop has begun (before the stop gives the frame up): from now on it
// answers no grant of the frame, so a partner stopping at the same moment cannot hand it the
// frame for the moments of its own stop, and the pair comes back in the roles it had.
void kx7000FrameLeaving();
// The frame's generation: how many times a board has become active in the frame, across the
// deaths of both boards. A status table stamped with a later generation holds later takes.
std::uint32_t kx7000FrameGeneration();
// Raises the frame's generation to at least `generation` (a saved table from a later one).
void kx7000FrameGenerationAtLeast(std::uint32_t generation);
int redundancyInit();
int kx7000Ready();
void kx7000TakeControlHookAdd(BoardRoutine routine, long arg);
void kx7000RelinquishControlHookAdd(BoardRoutine routine, long arg);
void kx7000ActiveHookAdd(BoardRoutine routine, long arg);
void kx7000AbdicateHookAdd(BoardRoutine routine, long arg);
int kx7000TakeControlHookRemove(BoardRoutine routine);
int kx7000RelinquishControlHookRemove(BoardRoutine routine);
int kx7000ActiveHookRemove(BoardRoutine routine);
int kx7000AbdicateHookRemove(BoardRoutine routine);
int kx7000ProcessTakeControlSvcList();
int kx7000ProcessRelinquishSvcList();
int kx7000ProcessActiveSvcList();
int kx7000ProcessAbdicateSvcList();
int kx7000AbdicateControl();
int kx7000Reboot();
int kx7000SetAlarm();
int kx7000ClearAlarm();
// Asks the frame to make this board active (soft activate), for an operator (the shell's
// command).
int kx7000SoftActivate();
// Why this board holds, or last took, control of the frame.
enum class ControlCause {
  kNone,         // it has not taken control since its start
  kStart,        // the start of the pair gave it the frame (its claim at start)
  kPartnerLost,  // its partner died or gave the frame up
  kLaterTable,   // it asked for the frame: its table holds a later take than its partner's
  kOperator,     // an operator asked for the frame at this board
  kAlone,        // its partner stayed away for the frame's lone wait
};
// Soft activate asked for the given cause (the board's own later table, say).
int kx7000SoftActivateFor(ControlCause cause);
ControlCause kx7000ControlCause();
int kx7000RedundancyEnable();
int kx7000RedundancyDisable();
// True while the board takes part in active/standby switching (redundancy enabled): not once
// its stop for a reboot has left it.
bool kx7000RedundancyEnabled();

// The physical levels the board's set gives it, in the order it handles them, for the shell's
// view of the crosspoint matrix (matrixShow); the routing layer tells it once it has its
// levels. Without it every level is shown.
void kx7000MatrixLevelsFrom(std::vector<std::uint16_t> (*levels)());

// Front panel and diagnostic display.
unsigned kx7000FrontPanelStateGet();
int kx7000ButtonConnect(ButtonRoutine routine);
int kx7000DisplaySet(int code);
int kx7000DisplayVisible(int flag);
int kx7000DiagDisplayInit();
int kx7000DiagDisplayPost(int code);
int kx7000DiagDisplayAdd(int code);
int kx7000DiagDisplayRemove(int code);
int kx7000DS1LedSet(int flag);

// Hardware watchdog (units of 18 ms).
int kx7000WatchDogSet(int count);
int kx7000WatchDogEnable();
int kx7000WatchDogRestart();
int kx7000WatchDogDisable();

// Show commands.
int xptShow();
int syncShow();
int timecodeShow();
int kx7000Show();
int fpnlStatusShow();

// Forgets every record of the library (a fresh board, for tests and restarts).
void kx7000LibReset();

}  // namespace bsp
