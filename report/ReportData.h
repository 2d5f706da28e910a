#pragma once

#include <string>
#include <vector>

#include "job/JobDetails.h"

namespace vzt {

// One line of a configuration page as the report prints it.
struct ReportRow {
  std::string caption;
  std::string value;   // in words, or the number with its unit
  std::string limits;  // empty where the window gives none
};

// The parameters of one page of the configuration window, in the window's order.
struct ReportGroup {
  std::string title;
  std::vector<ReportRow> rows;
};

// A parameter that differs from the restore point.
struct ReportDifference {
  std::string caption;
  std::string before;
  std::string now;
};

// A point of the lambda chart: seconds from the start of the minute shown, the sensor's
// voltage. A gap point ends the line; the next point starts a new one.
struct LambdaPoint {
  double seconds = 0;
  double volts = 0;
  bool gap = false;
};

// Every word the report prints of its own, already in the interface language.
struct ReportLabels {
  std::string title = "Service report";
  std::string job = "Job";
  std::string customer = "Customer";
  std::string plate = "Number plate";
  std::string vehicle = "Vehicle";
  std::string installer = "Installer";
  std::string notes = "Notes";
  std::string controller = "Controller";
  std::string port = "Port";
  std::string programVersion = "Program version";
  std::string date = "Date";
  std::string parameter = "Parameter";
  std::string value = "Value";
  std::string limits = "Limits";
  std::string before = "Before";
  std::string now = "Now";
  std::string lambdaChart = "Lambda sensor, last minute of the recording";
  std::string seconds = "s";
  std::string signature = "Installer's signature";
  std::string page = "Page %1 of %2";
  std::string moreNotShown = "%1 more not shown";
};

// What a report shows, gathered before it is drawn: plain texts in UTF-8, no link to the
// controller or the language library.
struct ReportData {
  ReportLabels labels;
  JobDetails job;
  std::string controller;  // kind, identification pair and serial number
  std::string port;
  std::string programVersion;
  std::string date;
  std::vector<ReportGroup> groups;
  std::string differencesHeading;  // names the restore point compared with
  std::string differencesNote;     // said instead of the table when there is nothing to list
  std::vector<ReportDifference> differences;
  std::vector<LambdaPoint> lambda;  // empty: no chart
  double lambdaSeconds = 60;        // the span of the chart's time axis
};

}  // namespace vzt
