#pragma once
// The two abstract seams of the TWG server: GenericDevice, the router picture that the ES
// replies are written into (TWGRouter), and GenericController, the bridge that turns TWG
// commands into requests to the board's ES translator (EsToTWGController). Numbers are
// 0-based indexes; -1 means all (levels, destinations) or none (a source).

#include <cstdint>

#include "RouterControl/drivers/boundaryInt.h"

namespace rc {

class GenericDevice {
 public:
  static constexpr int kNameBytes = 8;

  virtual bool GetConfirmStatus(int destination, int level) = 0;
  virtual int GetLockStatus(int destination, int level) = 0;
  virtual int GetProtectStatus(int destination, int level) = 0;
  virtual int GetInput(int destination, int level) = 0;
  virtual void SetMyName(const char* name, int length) = 0;
  virtual void SetLevelName(const char* name, int length) = 0;
  virtual void SetOutputName(const char* name, int length) = 0;
  virtual void SetInputName(const char* name, int length) = 0;
  virtual void SetLevelName(const char* name, int length, int level) = 0;
  virtual void SetOutputName(const char* name, int length, int destination) = 0;
  virtual void SetInputName(const char* name, int length, int source) = 0;
  // 0, or -1 when an index lies outside the model (nothing changes then).
  virtual int Connect(int destination, int source, int level) = 0;
  virtual int MatrixSize(int levels, int sources, int destinations) = 0;
  virtual int Status(int level, int destination, int source, int confirmed) = 0;
  virtual int ProtectDest(int destination, int level) = 0;
  virtual int Unprotect(int destination, int level) = 0;
  virtual int Chop(int destination, int source1, int source2, int level) = 0;
  virtual int LockStatus(int destination, int source, int level, int status) = 0;
  virtual void SystemStatus(int active, int reset) = 0;

 protected:
  ~GenericDevice() = default;

  int levels = 0;
  int outputs = 0;
  int inputs = 0;
  char inputName[kNameBytes] = {};
  char outputName[kNameBytes] = {};
  char levelName[kNameBytes] = {};
  char deviceName[kNameBytes] = {};
};

class GenericController {
 public:
  virtual ~GenericController() = default;
  // Every operation hands its request to the translator and returns 0.
  virtual int GetNames() = 0;
  virtual int DoTake(int source, int destination, int level) = 0;
  virtual int GetMatrixSize() = 0;
  virtual int GetMyName() = 0;
  virtual int GetLevelName(int level) = 0;
  virtual int GetLevelNames() = 0;
  virtual int GetOutputNames() = 0;
  virtual int GetInputNames() = 0;
  virtual int GetStatus(int destination, int level) = 0;
  virtual int ProtectDest(int destination, int level) = 0;
  virtual int Unprotect(int destination, int level) = 0;
  virtual int Chop(int destination, int source1, int source2, int level) = 0;
  virtual int GetResponse(char* buffer) = 0;
  virtual int SendMessage(BoundaryInt::BoundaryMessage* message) = 0;
};

}  // namespace rc
