VTR1     Y        Y       
