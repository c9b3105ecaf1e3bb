-- The tables of an event-log database as the log server creates them.
CREATE TABLE "Board Names"("Board Name" TEXT);
CREATE TABLE "Output Names"("Output Name" TEXT);
CREATE TABLE "Input Names"("Input Name" TEXT);
CREATE TABLE "Level Names"("Level Name" TEXT);
CREATE TABLE "Panel Names"("Panel Name" TEXT);
CREATE TABLE "Machine Names"("Machine Name" TEXT);
CREATE TABLE "Router Status"("Date/Time" TEXT, "Milliseconds" INTEGER, "Output" INTEGER, "Level" INTEGER, "Input" INTEGER, "Status Flag" INTEGER, "Panel" INTEGER, "Response Code" INTEGER);
CREATE TABLE "Machine Status"("Date/Time" TEXT, "Milliseconds" INTEGER, "Machine Number" INTEGER, "Machine State" INTEGER);
CREATE TABLE "CardWatch"("Date/Time" TEXT, "Milliseconds" INTEGER, "Board Number" INTEGER, "Info Type" INTEGER, "Info Size" INTEGER, "Info" BLOB);
CREATE TABLE "Error Status"("Date/Time" TEXT, "Milliseconds" INTEGER, "Board Number" INTEGER, "Mask" INTEGER, "Message Size" INTEGER, "Message" BLOB);
